#pragma once
#include <memory>
#include <string>

#include "Common/Views/ModelCell.h"

class DetailTitleCellModel;
class UILabel;

// The title row: the project title and a white-on-red state badge ("进行中" / "已停止").
class DetailTitleCell : public ModelCell<DetailTitleCell, DetailTitleCellModel> {
public:
    static constexpr const char* kReuseIdentifier = "DetailTitleCell";
    static constexpr float cellHeight = 45;

    using ModelCell::ModelCell;

    void awakeFromNib() override;
    void configureCell(const DetailTitleCellModel& model) override;

    // 45 for a title that fits in 45 points (bold 18, screen width - 79 wide), else its height + 5.
    static float cellHeightForModel(const DetailTitleCellModel& model);

    // Outlets (owned by the cell's view tree).
    UILabel* titleL = nullptr;
    UILabel* statusL = nullptr;
};
