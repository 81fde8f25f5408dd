#pragma once
#include "UIKit/UITableViewCell.h"

class UILabel;

// The fixed caption above a project's description rows.
class DetailContentTitleCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "DetailContentTitleCell";
    static constexpr float cellHeight = 40;

    using UITableViewCell::UITableViewCell;

    void awakeFromNib() override;

    UILabel* titleL = nullptr;
};
