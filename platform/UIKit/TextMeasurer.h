#pragma once
#include <memory>
#include <string>
#include <vector>

#include "CGGeometry.h"
#include "Foundation/StringHelpers.h"  // splitGraphemes, which measurers and text inputs use

class UIFont;
class UIColor;

enum class NSLineBreakMode {
    ByWordWrapping,
    ByCharWrapping,
    ByClipping,
    ByTruncatingHead,
    ByTruncatingTail,
    ByTruncatingMiddle,
};

enum class NSTextAlignment { Left, Center, Right, Justified, Natural };

// A piece of text in one font and colour (colour may be absent: the view's text colour).
struct StyledRun {
    std::string text;
    std::shared_ptr<UIFont> font;
    std::shared_ptr<UIColor> color;
};

struct TextFragment {
    std::string text;
    std::shared_ptr<UIFont> font;
    std::shared_ptr<UIColor> color;
    double width = 0;
};

struct TextLine {
    std::vector<TextFragment> fragments;
    double width = 0;   // without trailing white space
    double height = 0;  // the tallest font of the line
    std::string text() const;
};

struct TextLayout {
    std::vector<TextLine> lines;
    CGSize size;               // widest line × (line heights + spacing between lines)
    bool truncated = false;    // lines or characters were left out
    std::string text() const;  // the lines joined with "\n"
};

// Measures and breaks text into lines. Breaking is the same for every measurer: explicit newlines end a
// line; lines wrap at white space, before and after CJK characters, and inside a word only when the word
// alone is wider than the line. White space at the end of a wrapped line does not count towards its width.
// When numberOfLines (> 0) cuts the text, the last kept line is truncated per the break mode. Only what the
// kept lines can show is split into characters and measured, so a text of any length costs what is shown of it;
// without a width, no line is measured much past TextLineBreaker::kWidestLine and the rest of its paragraph is
// left out.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;

    // Width of text drawn on one line.
    virtual double width(const std::string& text, const UIFont& font) = 0;
    virtual double lineHeight(const UIFont& font) = 0;

    // maxWidth <= 0 or infinite: no wrapping. numberOfLines 0: no limit.
    CGSize measure(const std::string& text, const UIFont& font, double maxWidth, int numberOfLines = 0,
                   double lineSpacing = 0);
    TextLayout layout(const std::string& text, const UIFont& font, double maxWidth, int numberOfLines = 0,
                      double lineSpacing = 0, NSLineBreakMode mode = NSLineBreakMode::ByTruncatingTail);
    TextLayout layoutRuns(const std::vector<StyledRun>& runs, double maxWidth, int numberOfLines = 0,
                          double lineSpacing = 0, NSLineBreakMode mode = NSLineBreakMode::ByTruncatingTail);
    // The height of the lowest line the runs can make (0 without runs).
    double smallestLineHeight(const std::vector<StyledRun>& runs);

    // The measurer every view uses: pango unless a test installed another.
    static std::shared_ptr<TextMeasurer> shared();
    static void setShared(std::shared_ptr<TextMeasurer> measurer);
};
