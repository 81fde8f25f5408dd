#pragma once
#include "Common/Views/ModelCell.h"

class DetailTitleTextCellModel;
class UILabel;

// A caption in grey and a text in the theme red; reacts to taps (organization and notice rows).
class DetailTitleTextCell : public ModelCell<DetailTitleTextCell, DetailTitleTextCellModel> {
public:
    static constexpr const char* kReuseIdentifier = "DetailTitleTextCell";
    static constexpr float cellHeight = 40;

    using ModelCell::ModelCell;

    void awakeFromNib() override;
    void configureCell(const DetailTitleTextCellModel& model) override;

    UILabel* titleL = nullptr;
    UILabel* textL = nullptr;
};
