#pragma once
#include "Common/ProjectList/ProjectCell.h"

// Height of every row of the supported-projects list.
inline constexpr double myDonatedProjectCellHeight = 140.0;

// A supported project: the project row's picture, title and summary above a grey panel with the user's
// donated amount and counts. Made by the nib "MyDonatedProjectCell", which fills the outlets before
// awakeFromNib.
class MyDonatedProjectCell : public ProjectCell {
public:
    static constexpr const char* kNibName = "MyDonatedProjectCell";

    explicit MyDonatedProjectCell(UITableViewCellStyle style = UITableViewCellStyle::Default,
                                  std::string reuseIdentifier = kNibName)
        : ProjectCell(style, std::move(reuseIdentifier)) {}

    void awakeFromNib() override;
    void configureCell(const ProjectCellModel& model);

    // Outlets of the panel (owned by the cell's view tree); the project row's are inherited.
    UIView* donateSubView = nullptr;
    UILabel* donatePriceL = nullptr;
    UILabel* donateCountL = nullptr;
};
