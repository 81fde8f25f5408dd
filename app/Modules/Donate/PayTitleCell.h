#pragma once
#include "UIKit/UITableViewCell.h"

class UILabel;

// The caption above the payment types; a prototype cell of the donation screen's scene.
class PayTitleCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "PayTitleCell";

    using UITableViewCell::UITableViewCell;

    void awakeFromNib() override;

    UILabel* titleL = nullptr;  // outlet (owned by the cell's view tree)
};
