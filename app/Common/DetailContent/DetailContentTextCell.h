#pragma once
#include <memory>
#include <string>

#include "Common/Views/ModelCell.h"

class DetailContentTextCellModel;
class NSAttributedString;
class UILabel;

// One paragraph of a description: system font 14 with line spacing 5, its "<strong>" runs in bold,
// in a label as high as the text needs. Made by the nib "DetailContentTextCell".
class DetailContentTextCell : public ModelCell<DetailContentTextCell, DetailContentTextCellModel> {
public:
    static constexpr const char* kReuseIdentifier = "DetailContentTextCell";
    // Space above and below the label.
    static constexpr double kTextMargin = 5.0;

    using ModelCell::ModelCell;

    void awakeFromNib() override;
    void layoutSubviews() override;
    void configureCell(const DetailContentTextCellModel& model) override;

    // The row height for the model this cell was configured with last (used on a sizing cell).
    float cellHeight();

    // The paragraph shown for a text: bold runs without their lower-case tags.
    static std::shared_ptr<NSAttributedString> paragraph(const std::string& text);

    UILabel* textL = nullptr;
};
