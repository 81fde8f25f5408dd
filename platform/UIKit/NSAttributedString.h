#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CGGeometry.h"
#include "Foundation/NSObject.h"
#include "NSRange.h"
#include "TextMeasurer.h"

class UIFont;
class UIColor;

// The attributes the app uses: font, foreground colour and a paragraph style's line spacing.
struct NSAttributes {
    std::shared_ptr<UIFont> font;
    std::shared_ptr<UIColor> foregroundColor;
    std::optional<double> lineSpacing;
    bool operator==(const NSAttributes& other) const;
};

// Text (UTF-8) with attribute runs over UTF-16 ranges. Runs cover the whole string, in order.
class NSAttributedString : public NSObject {
public:
    struct Run {
        NSRange range;
        NSAttributes attributes;
    };

    explicit NSAttributedString(std::string text = "", NSAttributes attributes = {});
    static std::shared_ptr<NSAttributedString> create(std::string text, NSAttributes attributes = {});

    const std::string& string() const { return text_; }
    size_t length() const { return length_; }
    const std::vector<Run>& runs() const { return runs_; }
    // Attributes at a UTF-16 index; empty attributes outside the string.
    NSAttributes attributesAtIndex(size_t index, NSRange* effectiveRange = nullptr) const;
    // The line spacing of the first run that sets one, 0 otherwise.
    double lineSpacing() const;
    std::shared_ptr<NSAttributedString> attributedSubstringFromRange(NSRange range) const;

    // Runs as styled text, with `defaultFont` where no font is set.
    std::vector<StyledRun> styledRuns(const std::shared_ptr<UIFont>& defaultFont) const;
    // Size on one line, and the bounding size for a width and maximum height (0: unlimited), measured
    // with the shared measurer (system font 12 where no font is set).
    CGSize size() const;
    CGRect boundingRectWithSize(CGSize size) const;

    std::string description() const override;

protected:
    void setAttributes(NSAttributes attributes, NSRange range, bool merge);
    void splitAt(size_t index);
    void coalesce();
    NSRange clamp(NSRange range) const;

    std::string text_;
    size_t length_ = 0;
    std::vector<Run> runs_;
};

class NSMutableAttributedString : public NSAttributedString {
public:
    using NSAttributedString::NSAttributedString;
    static std::shared_ptr<NSMutableAttributedString> create(std::string text = "", NSAttributes attributes = {});

    void appendAttributedString(const NSAttributedString& other);
    // Sets the given attributes over the range, keeping the others (ranges are clamped to the string).
    void addAttributes(const NSAttributes& attributes, NSRange range);
    void addFont(std::shared_ptr<UIFont> font, NSRange range);
    void addForegroundColor(std::shared_ptr<UIColor> color, NSRange range);
    void addLineSpacing(double lineSpacing, NSRange range);
    // Replaces all attributes over the range.
    void setAttributes(const NSAttributes& attributes, NSRange range);
    void replaceCharactersInRange(NSRange range, const std::string& text);
};
