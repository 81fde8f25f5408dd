#pragma once
#include "UIKit/UITableViewCell.h"

class DetailTitleTextCellModel;
class UILabel;

// A caption in grey and a text in the theme red; reacts to taps (organization and notice rows).
class DetailTitleTextCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "DetailTitleTextCell";
    static constexpr float cellHeight = 40;

    using UITableViewCell::UITableViewCell;

    void awakeFromNib() override;
    void configureCell(const DetailTitleTextCellModel& model);

    UILabel* titleL = nullptr;
    UILabel* textL = nullptr;
};
