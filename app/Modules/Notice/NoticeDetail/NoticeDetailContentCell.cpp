/*
 * Shows one notice's text in a label that wraps by words, styled as one paragraph with the cell's
 * font size and line spacing. configureCell swaps in the styled text and asks for layout.
 * layoutSubviews then fixes the label's wrap width to its laid-out width, so the label's height
 * can be measured.
 */
#include "Modules/Notice/NoticeDetail/NoticeDetailContentCell.h"

#include "Common/AppTheme.h"
#include "Common/UIKitHelpers.h"
#include "Modules/Notice/NoticeDetail/NoticeDetailContentCellModel.h"
#include "UIKit/NSAttributedString.h"
#include "UIKit/UILabel.h"

void NoticeDetailContentCell::awakeFromNib() {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    if (textL) textL->setTextColor(AppTheme::darkTextColor());
}

std::shared_ptr<NSAttributedString> NoticeDetailContentCell::paragraph(const std::string& text) {
    auto styled = NSMutableAttributedString::create(text);
    // An empty text gives the range {0, 0}.
    const NSRange whole{0, styled->length()};
    styled->addLineSpacing(kLineSpacing, whole);
    styled->addFont(defaultFont(kFontSize), whole);
    return styled;
}

void NoticeDetailContentCell::configureCell(const std::shared_ptr<NoticeDetailContentCellModel>& model) {
    if (!model || !textL) return;
    textL->setLineBreakMode(NSLineBreakMode::ByWordWrapping);
    textL->setAttributedText(paragraph(model->text));
    setNeedsLayout();
}

void NoticeDetailContentCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    contentView()->layoutIfNeeded();
    if (textL) textL->setPreferredMaxLayoutWidth(textL->frame().size.width);
}
