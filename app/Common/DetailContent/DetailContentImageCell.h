#pragma once
#include "Common/Views/ModelCell.h"

class DetailContentImageCellModel;
class XPImageView;

// One remote picture of a description, as wide as the table's content area (screen width less 15 on
// each side) and as high as its stated aspect ratio asks, with 16 points of margin in all. Made by the
// nib "DetailContentImageCell".
class DetailContentImageCell : public ModelCell<DetailContentImageCell, DetailContentImageCellModel> {
public:
    static constexpr const char* kReuseIdentifier = "DetailContentImageCell";
    static constexpr float kVerticalMargin = 16;
    // Stands for a width or height that is not a finite number greater than 0.
    static constexpr float kMissingSize = 300;

    using ModelCell::ModelCell;

    void awakeFromNib() override;
    void configureCell(const DetailContentImageCellModel& model) override;

    // Needs no cell and no download: (screen width - 30) × height / width + 16, always finite.
    static float cellHeight(const DetailContentImageCellModel& model);

    XPImageView* imageV = nullptr;
};
