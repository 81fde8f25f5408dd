#pragma once
#include "UIKit/UITableViewCell.h"

class UIImageView;
class UILabel;

// The login row: the placeholder face and an invitation to log in, both fixed by the scene.
class MyLoginCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyLoginCell";

    explicit MyLoginCell(UITableViewCellStyle style = UITableViewCellStyle::Default,
                         std::string reuseIdentifier = kReuseIdentifier)
        : UITableViewCell(style, std::move(reuseIdentifier)) {}

    static double cellHeight();

    // A round "face.png", the title in the dark text colour, the app's table edge.
    void awakeFromNib() override;

    // Outlets (owned by the cell's view tree).
    UIImageView* imageV = nullptr;
    UILabel* titleL = nullptr;
};
