#pragma once
#include <memory>

#include "Common/Views/ModelCell.h"

class DetailCountCellModel;
class UILabel;

// The amount collected and the number of supporters side by side, split by a one-pixel line.
class DetailCountCell : public ModelCell<DetailCountCell, DetailCountCellModel> {
public:
    static constexpr const char* kReuseIdentifier = "DetailCountCell";
    static constexpr float cellHeight = 60;

    using ModelCell::ModelCell;

    void awakeFromNib() override;
    void configureCell(const DetailCountCellModel& model) override;

    UILabel* collectionCountTitleL = nullptr;
    UILabel* collectionCountL = nullptr;
    UILabel* supportCountTitleL = nullptr;
    UILabel* supportCountL = nullptr;
    std::shared_ptr<UIView> line;  // made when the cell wakes
};
