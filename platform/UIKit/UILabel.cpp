#include "UILabel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "NSAttributedString.h"
#include "UIColor.h"
#include "UIFont.h"

UILabel::UILabel(CGRect frame) : UIView(frame), font_(UIFont::defaultLabelFont()), textColor_(UIColor::blackColor()) {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

std::shared_ptr<UILabel> UILabel::create(CGRect frame) { return std::make_shared<UILabel>(frame); }

void UILabel::setText(const std::string& text) {
    if (text == text_ && !attributedText_) return;
    text_ = text;
    attributedText_.reset();
    invalidateIntrinsicContentSize();
}

void UILabel::setAttributedText(std::shared_ptr<NSAttributedString> text) {
    attributedText_ = std::move(text);
    text_ = attributedText_ ? attributedText_->string() : "";
    invalidateIntrinsicContentSize();
}

void UILabel::setFont(std::shared_ptr<UIFont> font) {
    font_ = font ? std::move(font) : UIFont::defaultLabelFont();
    invalidateIntrinsicContentSize();
}

void UILabel::setNumberOfLines(int lines) {
    numberOfLines_ = lines < 0 ? 0 : lines;
    invalidateIntrinsicContentSize();
}

void UILabel::setPreferredMaxLayoutWidth(double width) {
    preferredMaxLayoutWidth_ = width;
    invalidateIntrinsicContentSize();
}

std::vector<StyledRun> UILabel::styledRuns() const {
    if (attributedText_) return attributedText_->styledRuns(font_);
    return {{text_, font_, nullptr}};
}

double UILabel::lineSpacing() const { return attributedText_ ? attributedText_->lineSpacing() : 0; }

TextLayout UILabel::layoutForWidth(double width) const {
    return TextMeasurer::shared()->layoutRuns(styledRuns(), width, numberOfLines_, lineSpacing(), lineBreakMode_);
}

CGSize UILabel::sizeThatFits(CGSize size) const {
    if (text_.empty()) return {0, 0};
    double width = size.width > 0 ? size.width : std::numeric_limits<double>::infinity();
    return layoutForWidth(width).size;
}

CGSize UILabel::intrinsicContentSize() const {
    double width = std::numeric_limits<double>::infinity();
    if (numberOfLines_ != 1) {
        if (preferredMaxLayoutWidth_ > 0) {
            width = preferredMaxLayoutWidth_;
        } else if (bounds().size.width > 0) {
            width = bounds().size.width;
        }
    }
    return sizeThatFits({std::isinf(width) ? 0 : width, 0});
}

TextLayout UILabel::currentLayout() const {
    CGSize size = bounds().size;
    if (!(size.width > 0) || text_.empty()) return {};
    TextLayout layout = layoutForWidth(size.width);
    if (layout.lines.size() <= 1 || layout.size.height <= size.height + 0.5) return layout;
    // Only whole lines that fit the height are drawn; the last of them is truncated.
    double spacing = lineSpacing();
    double used = 0;
    int fitting = 0;
    for (const auto& line : layout.lines) {
        double next = used + (fitting > 0 ? spacing : 0) + line.height;
        if (next > size.height + 0.5) break;
        used = next;
        ++fitting;
    }
    fitting = std::max(fitting, 1);
    return TextMeasurer::shared()->layoutRuns(styledRuns(), size.width, fitting, spacing, lineBreakMode_);
}

std::string UILabel::displayedText() const { return currentLayout().text(); }

CGRect UILabel::textRectForBounds(CGRect bounds, int) const {
    CGSize size = currentLayout().size;
    double height = std::min(size.height, bounds.size.height);
    return CGRectMake(bounds.origin.x, bounds.origin.y + (bounds.size.height - height) / 2, bounds.size.width, height);
}
