#pragma once
#include "UIKit/UITableViewCell.h"

class DetailContentImageCellModel;
class XPImageView;

// One remote picture of a description, as wide as the table's content area (screen width less 15 on
// each side) and as high as its stated aspect ratio asks, with 16 points of margin in all. Made by the
// nib "DetailContentImageCell".
class DetailContentImageCell : public UITableViewCell {
public:
    static constexpr const char* identifier = "DetailContentImageCell";
    static constexpr float kVerticalMargin = 16;
    // Stands for a width or height that is not a finite number greater than 0.
    static constexpr float kMissingSize = 300;

    using UITableViewCell::UITableViewCell;

    void awakeFromNib() override;
    void configureCell(const DetailContentImageCellModel& model);

    // Needs no cell and no download: (screen width - 30) × height / width + 16, always finite.
    static float cellHeight(const DetailContentImageCellModel& model);

    XPImageView* imageV = nullptr;
};
