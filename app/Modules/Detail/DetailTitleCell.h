#pragma once
#include <memory>
#include <string>

#include "UIKit/UITableViewCell.h"

class DetailTitleCellModel;
class UILabel;

// The title row: the project title and a white-on-red state badge ("进行中" / "已停止").
class DetailTitleCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "DetailTitleCell";
    static constexpr float cellHeight = 45;

    using UITableViewCell::UITableViewCell;

    void awakeFromNib() override;
    void configureCell(const DetailTitleCellModel& model);

    // 45 for a title that fits in 45 points (bold 18, screen width - 79 wide), else its height + 5.
    static float cellHeightForModel(const DetailTitleCellModel& model);

    // Outlets (owned by the cell's view tree).
    UILabel* titleL = nullptr;
    UILabel* statusL = nullptr;
};
