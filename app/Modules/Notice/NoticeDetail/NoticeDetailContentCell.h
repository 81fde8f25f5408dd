#pragma once
#include <memory>

#include "Common/Views/ModelCell.h"

class NSAttributedString;
class NoticeDetailContentCellModel;
class UILabel;

// The notice's text in font 14 with 5 points between lines, wrapping by words. Made by the notice
// detail scene's "NoticeDetailContentCell" prototype, which fills the outlet.
class NoticeDetailContentCell
    : public ModelCell<NoticeDetailContentCell, std::shared_ptr<NoticeDetailContentCellModel>> {
public:
    static constexpr const char* kReuseIdentifier = "NoticeDetailContentCell";
    static constexpr double kLineSpacing = 5.0;
    static constexpr double kFontSize = 14;

    explicit NoticeDetailContentCell(std::string reuseIdentifier = kReuseIdentifier)
        : ModelCell(UITableViewCellStyle::Default, std::move(reuseIdentifier)) {}

    void awakeFromNib() override;
    void configureCell(const std::shared_ptr<NoticeDetailContentCellModel>& model) override;
    void layoutSubviews() override;

    // The whole text styled with the font and the paragraph's line spacing; no colour of its own.
    static std::shared_ptr<NSAttributedString> paragraph(const std::string& text);

    UILabel* textL = nullptr;
};
