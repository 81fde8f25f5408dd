#pragma once
#include <memory>
#include <string>

#include "TextMeasurer.h"
#include "UIView.h"

class UIColor;
class UIFont;
class NSAttributedString;

// Text on one or more lines, measured and broken by the shared TextMeasurer. Setting text replaces the
// attributed text and the other way round. Sizes are not rounded.
class UILabel : public UIView {
public:
    explicit UILabel(CGRect frame = CGRectZero);
    static std::shared_ptr<UILabel> create(CGRect frame = CGRectZero);

    const std::string& text() const { return attributedText_ ? attributedString_ : runs_.front().text; }
    void setText(const std::string& text);
    std::shared_ptr<NSAttributedString> attributedText() const { return attributedText_; }
    void setAttributedText(std::shared_ptr<NSAttributedString> text);
    std::shared_ptr<UIFont> font() const { return font_; }
    void setFont(std::shared_ptr<UIFont> font);
    std::shared_ptr<UIColor> textColor() const { return textColor_; }
    void setTextColor(std::shared_ptr<UIColor> color) { textColor_ = std::move(color); }
    std::shared_ptr<UIColor> highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::shared_ptr<UIColor> color) { highlightedTextColor_ = std::move(color); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    NSTextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(NSTextAlignment alignment) { textAlignment_ = alignment; }
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    NSLineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(NSLineBreakMode mode) { lineBreakMode_ = mode; }
    double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(double width);
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
    void setAdjustsFontSizeToFitWidth(bool value) { adjustsFontSizeToFitWidth_ = value; }

    // Size for the given width (0 or less: unlimited) with the label's number of lines.
    CGSize sizeThatFits(CGSize size) const override;
    // Unlimited width for one line, else preferredMaxLayoutWidth (when > 0), else the current width.
    CGSize intrinsicContentSize() const override;
    // The lines as drawn at the current bounds width.
    TextLayout currentLayout() const;
    // The text as drawn at the current width: wrapped lines joined with "\n", tail truncation applied.
    std::string displayedText() const;
    // The rectangle the text is drawn in (vertically centred in the bounds, as UIKit does).
    virtual CGRect textRectForBounds(CGRect bounds, int numberOfLines) const;

    // The styled runs of the label: the attributed text's (as it was when set) or one run of text/font/colour.
    const std::vector<StyledRun>& styledRuns() const { return runs_; }
    double lineSpacing() const;

private:
    TextLayout layoutForWidth(double width) const;
    int linesToLayOut(const std::vector<StyledRun>& runs, double height) const;

    std::shared_ptr<NSAttributedString> attributedText_;
    std::string attributedString_;  // the attributed text's characters
    std::shared_ptr<UIFont> font_;
    std::shared_ptr<UIColor> textColor_;
    std::shared_ptr<UIColor> highlightedTextColor_;
    bool highlighted_ = false;
    bool enabled_ = true;
    NSTextAlignment textAlignment_ = NSTextAlignment::Left;
    int numberOfLines_ = 1;
    NSLineBreakMode lineBreakMode_ = NSLineBreakMode::ByTruncatingTail;
    double preferredMaxLayoutWidth_ = 0;
    bool adjustsFontSizeToFitWidth_ = false;
    std::vector<StyledRun> runs_;  // never empty: plain text is its one run
};
