#pragma once
#include <memory>

#include "UIKit/UITableViewCell.h"

class PayTypeCellModel;
class UIImageView;
class UILabel;

// One payment type: its icon, its name and a check box that is ticked for the chosen type; a prototype
// cell of the donation screen's scene.
class PayTypeCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "PayTypeCell";
    static constexpr long kBackgroundColor = 0xF7F7F7;

    using UITableViewCell::UITableViewCell;

    void awakeFromNib() override;
    void configureCell(const PayTypeCellModel& model);

    // Outlets (owned by the cell's view tree).
    UIImageView* iconV = nullptr;
    UILabel* titleL = nullptr;
    UIImageView* checkBoxV = nullptr;
};
