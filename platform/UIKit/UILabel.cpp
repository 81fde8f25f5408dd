/*
 * Shows plain or attributed text as styled runs and measures it with the shared TextMeasurer.
 * Plain text is kept as the single run of runs_; attributed text is expanded into runs against the
 * current font, so a font change rebuilds the runs. Drawing uses currentLayout. It caps layout at
 * the lines the bounds height can hold, then lays out again at the count that fits, so the last
 * visible line is truncated.
 */
#include "UILabel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "NSAttributedString.h"
#include "UIColor.h"
#include "UIFont.h"

UILabel::UILabel(CGRect frame)
    : UIView(frame), font_(UIFont::defaultLabelFont()), textColor_(UIColor::blackColor()), runs_{{"", font_, nullptr}} {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

std::shared_ptr<UILabel> UILabel::create(CGRect frame) { return std::make_shared<UILabel>(frame); }

// Plain text is kept in its run alone: a long text is copied once, when it is set.
void UILabel::setText(const std::string& text) {
    // Setting the same plain text again does not invalidate the intrinsic size.
    if (!attributedText_ && text == runs_.front().text) return;
    attributedText_.reset();
    attributedString_.clear();
    runs_.clear();
    runs_.push_back(StyledRun{text, font_, nullptr});
    invalidateIntrinsicContentSize();
}

void UILabel::setAttributedText(std::shared_ptr<NSAttributedString> text) {
    // A null attributed text turns into empty plain text.
    if (!text) return setText("");
    attributedText_ = std::move(text);
    attributedString_ = attributedText_->string();
    runs_ = attributedText_->styledRuns(font_);
    invalidateIntrinsicContentSize();
}

void UILabel::setFont(std::shared_ptr<UIFont> font) {
    font_ = font ? std::move(font) : UIFont::defaultLabelFont();
    if (attributedText_)
        runs_ = attributedText_->styledRuns(font_);
    else
        runs_.front().font = font_;
    invalidateIntrinsicContentSize();
}

void UILabel::setNumberOfLines(int lines) {
    // Negative counts become 0, which the layout code treats as no line limit.
    numberOfLines_ = lines < 0 ? 0 : lines;
    invalidateIntrinsicContentSize();
}

void UILabel::setPreferredMaxLayoutWidth(double width) {
    preferredMaxLayoutWidth_ = width;
    invalidateIntrinsicContentSize();
}

double UILabel::lineSpacing() const { return attributedText_ ? attributedText_->lineSpacing() : 0; }

TextLayout UILabel::layoutForWidth(double width) const {
    return TextMeasurer::shared()->layoutRuns(styledRuns(), width, numberOfLines_, lineSpacing(), lineBreakMode_);
}

CGSize UILabel::sizeThatFits(CGSize size) const {
    if (text().empty()) return {0, 0};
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
    // An unlimited width reaches sizeThatFits as 0, which it maps back to infinity.
    return sizeThatFits({std::isinf(width) ? 0 : width, 0});
}

// More lines than the height can hold are never laid out: one more than fit at the smallest line height (and
// another for rounding) tells which lines fit.
int UILabel::linesToLayOut(const std::vector<StyledRun>& runs, double height) const {
    const double spacing = lineSpacing();
    const double smallest = TextMeasurer::shared()->smallestLineHeight(runs);
    if (!(smallest > 0) || spacing < 0) return numberOfLines_;
    const double fitting = std::floor((height + 0.5 + spacing) / (smallest + spacing));
    // Large fits saturate at INT_MAX instead of overflowing the cast.
    const int bound = fitting < 1e6 ? static_cast<int>(fitting) + 2 : std::numeric_limits<int>::max();
    return numberOfLines_ > 0 ? std::min(numberOfLines_, bound) : bound;
}

TextLayout UILabel::currentLayout() const {
    CGSize size = bounds().size;
    if (!(size.width > 0) || text().empty()) return {};
    const std::vector<StyledRun>& runs = styledRuns();
    TextLayout layout = TextMeasurer::shared()->layoutRuns(runs, size.width, linesToLayOut(runs, size.height),
                                                           lineSpacing(), lineBreakMode_);
    // A half point of slack keeps rounding from dropping a line.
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
    // At least one line is drawn, even when the first is taller than the bounds.
    fitting = std::max(fitting, 1);
    return TextMeasurer::shared()->layoutRuns(runs, size.width, fitting, spacing, lineBreakMode_);
}

std::string UILabel::displayedText() const { return currentLayout().text(); }

CGRect UILabel::textRectForBounds(CGRect bounds, int) const {
    CGSize size = currentLayout().size;
    // With bounds 40 high and text 20 high, the text starts 10 points down. The numberOfLines
    // parameter is not used.
    double height = std::min(size.height, bounds.size.height);
    return CGRectMake(bounds.origin.x, bounds.origin.y + (bounds.size.height - height) / 2, bounds.size.width, height);
}
