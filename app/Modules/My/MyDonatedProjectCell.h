#pragma once
#include "UIKit/UITableViewCell.h"

class ProjectCellModel;
class UILabel;
class XPImageView;

// Height of every row of the supported-projects list.
inline constexpr double myDonatedProjectCellHeight = 140.0;

// A supported project: picture, title and summary above a grey panel with the user's donated amount
// and counts. Made by the nib "MyDonatedProjectCell", which fills the outlets before awakeFromNib.
class MyDonatedProjectCell : public UITableViewCell {
public:
    static constexpr const char* kNibName = "MyDonatedProjectCell";

    explicit MyDonatedProjectCell(UITableViewCellStyle style = UITableViewCellStyle::Default,
                                  std::string reuseIdentifier = kNibName)
        : UITableViewCell(style, std::move(reuseIdentifier)) {}

    void awakeFromNib() override;
    void configureCell(const ProjectCellModel& model);

    // Outlets (owned by the cell's view tree).
    XPImageView* imageV = nullptr;
    UILabel* titleL = nullptr;
    UILabel* textL = nullptr;
    UIView* donateSubView = nullptr;
    UILabel* donatePriceL = nullptr;
    UILabel* donateCountL = nullptr;
};
