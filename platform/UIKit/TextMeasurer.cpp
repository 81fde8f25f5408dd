/*
 * Turns styled runs into a TextLayout. Fonts are resolved per run, TextAtoms makes the characters
 * on demand, TextLineBreaker groups them into pending lines, and each kept line becomes fragments
 * merged by font and colour. When the line limit leaves lines out, the last kept line either loses
 * its trailing spaces or is rebuilt by TextTruncation around an ellipsis. A line's width leaves
 * out trailing spaces, its height is that of the tallest font met, and the layout's height adds
 * lineSpacing between lines. The process-wide measurer sits behind a mutex and is made on first
 * request.
 */
#include "TextMeasurer.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

#include "PangoTextMeasurer.h"
#include "TextAtoms.h"
#include "TextLineBreaker.h"
#include "TextTruncation.h"
#include "UIFont.h"

std::string TextLine::text() const {
    std::string result;
    for (const auto& fragment : fragments) result += fragment.text;
    return result;
}

std::string TextLayout::text() const {
    std::string result;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) result += "\n";
        result += lines[i].text();
    }
    return result;
}

namespace {
constexpr const char* kEllipsis = "\u2026";

// A line as it is shown: its atoms, and for the line that lost characters where its ellipsis goes.
struct ShownLine {
    std::vector<const TextAtom*> atoms;
    size_t run = 0;  // whose font it takes when empty
    std::optional<size_t> ellipsis;
};

// A line that is not the last one shown: the spaces at its end are not shown when it was wrapped (rather than
// ended by a newline after them).
ShownLine shownLine(TextAtoms& atoms, const PendingLine& pending, bool softWrapped) {
    size_t end = pending.atoms.size();
    if (softWrapped && end > 0) {
        size_t next = pending.atoms.back() + 1;
        while (atoms.has(next) && atoms[next].kind == TextAtomKind::Space) ++next;
        // Spaces followed only by a newline are kept. This lets a line that the caller passes as
        // soft-wrapped, but which really ends at a newline, show its spaces.
        const bool hardBreak = atoms.has(next) && atoms[next].kind == TextAtomKind::Newline;
        if (!hardBreak) {
            while (end > 0 && atoms[pending.atoms[end - 1]].kind == TextAtomKind::Space) --end;
        }
    }
    ShownLine line;
    line.run = pending.run;
    // Pointers into TextAtoms stay valid while more atoms are made, so the line can hold them past
    // later has() calls.
    for (size_t k = 0; k < end; ++k) line.atoms.push_back(&atoms[pending.atoms[k]]);
    return line;
}

// The last kept line when lines were left out: without an ellipsis it loses the spaces at its end; with one it
// shows as much of the rest of its paragraph as fits beside it (a single line cut as the mode says, the last of
// several at its tail).
ShownLine lastKeptLine(TextMeasurer& measurer, TextAtoms& atoms, const PendingLine& pending,
                       const std::vector<std::shared_ptr<UIFont>>& fonts, double maxWidth, bool singleLine,
                       NSLineBreakMode mode) {
    ShownLine line;
    line.run = pending.run;
    const bool ellipsis = mode == NSLineBreakMode::ByTruncatingTail || mode == NSLineBreakMode::ByTruncatingHead ||
                          mode == NSLineBreakMode::ByTruncatingMiddle;
    if (!ellipsis) {
        // Passing false skips the newline check, so the loop below drops trailing spaces whatever
        // follows them.
        line = shownLine(atoms, pending, false);
        while (!line.atoms.empty() && line.atoms.back()->kind == TextAtomKind::Space) line.atoms.pop_back();
        return line;
    }
    // An empty pending line still shows the ellipsis alone.
    line.ellipsis = 0;
    if (pending.atoms.empty()) return line;
    const size_t first = pending.atoms.front();
    // The ellipsis is measured in the font of the paragraph's last character.
    const size_t styleRun = atoms.runOfParagraphEnd(atoms.positionOf(atoms[first]));
    TextTruncation truncation(atoms, first, maxWidth, measurer.width(kEllipsis, *fonts[styleRun]));
    // Head and middle cuts apply only when a single line is kept; with several kept lines the last
    // one is always cut at its tail.
    const NSLineBreakMode cut = singleLine ? mode : NSLineBreakMode::ByTruncatingTail;
    TruncatedLine kept = cut == NSLineBreakMode::ByTruncatingHead     ? truncation.keepingEnd()
                         : cut == NSLineBreakMode::ByTruncatingMiddle ? truncation.keepingBothEnds()
                                                                      : truncation.keepingStart();
    line.atoms = std::move(kept.atoms);
    line.ellipsis = kept.ellipsis;
    return line;
}

std::vector<std::shared_ptr<UIFont>> fontsOf(const std::vector<StyledRun>& runs) {
    std::vector<std::shared_ptr<UIFont>> fonts;
    // A run without a font falls back to the 17-point system font, and fonts[i] always matches
    // runs[i].
    for (const auto& run : runs) fonts.push_back(run.font ? run.font : UIFont::systemFontOfSize(17));
    return fonts;
}
}  // namespace

CGSize TextMeasurer::measure(const std::string& text, const UIFont& font, double maxWidth, int numberOfLines,
                             double lineSpacing) {
    return layout(text, font, maxWidth, numberOfLines, lineSpacing, NSLineBreakMode::ByWordWrapping).size;
}

TextLayout TextMeasurer::layout(const std::string& text, const UIFont& font, double maxWidth, int numberOfLines,
                                double lineSpacing, NSLineBreakMode mode) {
    // Only family, size and boldness are carried into the shared font the single run needs.
    auto fontCopy = std::make_shared<UIFont>(font.familyName(), font.pointSize(), font.isBold());
    return layoutRuns({{text, fontCopy, nullptr}}, maxWidth, numberOfLines, lineSpacing, mode);
}

TextLayout TextMeasurer::layoutRuns(const std::vector<StyledRun>& runs, double maxWidth, int numberOfLines,
                                    double lineSpacing, NSLineBreakMode mode) {
    TextLayout result;
    if (runs.empty()) return result;
    const std::vector<std::shared_ptr<UIFont>> fonts = fontsOf(runs);
    TextAtoms atoms(runs, fonts, *this);
    // A run list with no characters yields no lines and a zero size.
    if (!atoms.has(0)) return result;

    // A zero or negative numberOfLines means no limit.
    const size_t keptLines = numberOfLines > 0 ? static_cast<size_t>(numberOfLines) : 0;
    TextLineBreaker breaker(atoms, maxWidth, mode == NSLineBreakMode::ByCharWrapping, keptLines);
    std::vector<PendingLine> pending = breaker.breakLines();
    result.truncated = breaker.cut();
    // The breaker stops once one line more than is kept has begun, so a surplus line shows that
    // text was left out.
    const bool linesLeftOut = keptLines > 0 && pending.size() > keptLines;
    if (linesLeftOut) {
        result.truncated = true;
        pending.resize(keptLines);
    }
    std::vector<ShownLine> shown;
    for (size_t l = 0; l < pending.size(); ++l) {
        const bool last = l + 1 == pending.size();
        shown.push_back(last && linesLeftOut
                            ? lastKeptLine(*this, atoms, pending[l], fonts, maxWidth, keptLines == 1, mode)
                            : shownLine(atoms, pending[l], !last));
    }

    for (const ShownLine& shownLine : shown) {
        TextLine line;
        auto appendFragment = [&](const std::string& text, size_t run, double w) {
            // Fonts and colours are compared as pointers, so equal fonts held in different objects
            // stay in separate fragments.
            if (!line.fragments.empty() && line.fragments.back().font == fonts[run] &&
                line.fragments.back().color == runs[run].color) {
                line.fragments.back().text += text;
                line.fragments.back().width += w;
            } else {
                line.fragments.push_back({text, fonts[run], runs[run].color, w});
            }
        };
        const size_t end = shownLine.atoms.size();
        double lineHeightValue = 0;
        double visibleWidth = 0, trailingSpace = 0;
        // Spaces wait in trailingSpace and count only once visible content follows. For example,
        // with "a"(5), " "(3), "b"(5), " "(3), the width is 13, not 16.
        auto addWidth = [&](double w, bool space) {
            if (space) {
                trailingSpace += w;
            } else {
                visibleWidth += trailingSpace + w;
                trailingSpace = 0;
            }
        };
        // The loop runs to end inclusively so that an ellipsis placed after the last atom, as in a
        // tail cut, is still emitted.
        for (size_t k = 0; k <= end; ++k) {
            if (shownLine.ellipsis == k) {
                // The ellipsis takes the font of the atom before it, or of the first atom when it
                // leads the line, or the line's run when the line is empty.
                size_t run = end == 0 ? shownLine.run : shownLine.atoms[k > 0 ? k - 1 : 0]->run;
                double ellipsisWidth = width(kEllipsis, *fonts[run]);
                appendFragment(kEllipsis, run, ellipsisWidth);
                addWidth(ellipsisWidth, false);
                lineHeightValue = std::max(lineHeightValue, lineHeight(*fonts[run]));
            }
            if (k == end) break;
            const TextAtom& atom = *shownLine.atoms[k];
            appendFragment(atom.text, atom.run, atom.width);
            addWidth(atom.width, atom.kind == TextAtomKind::Space);
            lineHeightValue = std::max(lineHeightValue, lineHeight(*fonts[atom.run]));
        }
        // An empty line, such as one between two newlines, takes its height from the font of its
        // run.
        if (line.fragments.empty()) lineHeightValue = lineHeight(*fonts[shownLine.run]);
        line.width = visibleWidth;
        line.height = lineHeightValue;
        result.lines.push_back(std::move(line));
    }

    double height = 0, widest = 0;
    for (size_t l = 0; l < result.lines.size(); ++l) {
        // Spacing is added only between lines. Two lines of height 20 with spacing 4 give 20 + 20
        // + 4 = 44.
        height += result.lines[l].height + (l > 0 ? lineSpacing : 0);
        widest = std::max(widest, result.lines[l].width);
    }
    result.size = {widest, height};
    return result;
}

double TextMeasurer::smallestLineHeight(const std::vector<StyledRun>& runs) {
    double smallest = 0;
    bool any = false;
    for (const auto& font : fontsOf(runs)) {
        const double height = lineHeight(*font);
        smallest = any ? std::min(smallest, height) : height;
        any = true;
    }
    return smallest;
}

namespace {
std::mutex& sharedMutex() {
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<TextMeasurer>& sharedMeasurerSlot() {
    static std::shared_ptr<TextMeasurer> measurer;
    return measurer;
}
}  // namespace

std::shared_ptr<TextMeasurer> TextMeasurer::shared() {
    std::lock_guard lock(sharedMutex());
    // Made on first call under the lock, so concurrent first calls share one measurer.
    if (!sharedMeasurerSlot()) sharedMeasurerSlot() = std::make_shared<PangoTextMeasurer>();
    return sharedMeasurerSlot();
}

void TextMeasurer::setShared(std::shared_ptr<TextMeasurer> measurer) {
    std::lock_guard lock(sharedMutex());
    // Installing null makes the next shared() call create a pango measurer again.
    sharedMeasurerSlot() = std::move(measurer);
}
