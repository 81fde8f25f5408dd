#include "TextMeasurer.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "PangoTextMeasurer.h"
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

enum class AtomKind { Word, Standalone, Space, Newline };

struct Atom {
    std::string text;
    size_t run;
    AtomKind kind;
    double width;
};

char32_t firstCodePoint(const std::string& s) {
    if (s.empty()) return 0;
    auto byte = [&](size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    unsigned lead = byte(0);
    if (lead < 0x80) return lead;
    if ((lead >> 5) == 0x6) return ((lead & 0x1F) << 6) | (byte(1) & 0x3F);
    if ((lead >> 4) == 0xE) return ((lead & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    return ((lead & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
}

AtomKind classify(const std::string& grapheme) {
    if (grapheme == "\n" || grapheme == "\r" || grapheme == "\r\n" || grapheme == "\u2028" || grapheme == "\u2029") {
        return AtomKind::Newline;
    }
    if (grapheme == " " || grapheme == "\t") return AtomKind::Space;
    char32_t c = firstCodePoint(grapheme);
    bool cjk = (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
               (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x1F000) || c == 0x3000;
    return cjk ? AtomKind::Standalone : AtomKind::Word;
}

// Punctuation that never starts a line (closing marks, pauses and stops) and that never ends one
// (opening marks): it stays with its neighbour when lines break.
bool neverStartsALine(const Atom& atom) {
    static const std::u32string marks = U"。，、．：；！？）」』】》〉〕〗〙〛”’…‥％,.:;!?)]}%";
    return atom.kind != AtomKind::Space && atom.kind != AtomKind::Newline &&
           marks.find(firstCodePoint(atom.text)) != std::u32string::npos;
}

bool neverEndsALine(const Atom& atom) {
    static const std::u32string marks = U"（「『【《〈〔〖〘〚“‘([{";
    return atom.kind != AtomKind::Space && atom.kind != AtomKind::Newline &&
           marks.find(firstCodePoint(atom.text)) != std::u32string::npos;
}

struct PendingLine {
    std::vector<size_t> atoms;  // indexes into the atom list
    bool wrapped = false;       // started by a soft wrap
};

double sumWidth(const std::vector<Atom>& atoms, const std::vector<size_t>& indexes, bool trimTrailingSpace) {
    size_t end = indexes.size();
    if (trimTrailingSpace) {
        while (end > 0 && atoms[indexes[end - 1]].kind == AtomKind::Space) --end;
    }
    double width = 0;
    for (size_t i = 0; i < end; ++i) width += atoms[indexes[i]].width;
    return width;
}

bool hasLimit(double maxWidth) { return maxWidth > 0 && std::isfinite(maxWidth); }

// Greedy breaking into lines; a newline atom ends its line and is not part of any line.
std::vector<PendingLine> breakIntoLines(const std::vector<Atom>& atoms, double maxWidth, bool charWrap) {
    std::vector<PendingLine> lines(1);
    const bool limited = hasLimit(maxWidth);
    const double tolerance = 1e-9;
    auto fits = [&](const PendingLine& line, double extra) {
        return !limited || sumWidth(atoms, line.atoms, false) + extra <= maxWidth + tolerance;
    };
    auto lineHasContent = [&](const PendingLine& line) {
        return std::any_of(line.atoms.begin(), line.atoms.end(),
                           [&](size_t i) { return atoms[i].kind != AtomKind::Space; });
    };
    size_t i = 0;
    while (i < atoms.size()) {
        const Atom& atom = atoms[i];
        if (atom.kind == AtomKind::Newline) {
            lines.emplace_back();
            ++i;
            continue;
        }
        if (atom.kind == AtomKind::Space) {
            // Spaces hang at the end of a line; at the start of a wrapped line they are dropped.
            if (!lines.back().wrapped || !lines.back().atoms.empty()) lines.back().atoms.push_back(i);
            ++i;
            continue;
        }
        // The unit: one standalone atom, or a run of word atoms; with the opening marks before it and the
        // closing marks after it.
        size_t end = i + 1;
        if (atom.kind == AtomKind::Word && !charWrap) {
            while (end < atoms.size() && atoms[end].kind == AtomKind::Word) ++end;
        }
        while (end < atoms.size() && neverEndsALine(atoms[end - 1]) && atoms[end].kind != AtomKind::Space &&
               atoms[end].kind != AtomKind::Newline)
            ++end;
        while (end < atoms.size() && neverStartsALine(atoms[end])) ++end;
        double unitWidth = 0;
        for (size_t k = i; k < end; ++k) unitWidth += atoms[k].width;
        if (!fits(lines.back(), unitWidth) && lineHasContent(lines.back())) {
            lines.push_back({{}, true});
        }
        if (fits(lines.back(), unitWidth)) {
            for (size_t k = i; k < end; ++k) lines.back().atoms.push_back(k);
        } else {
            // A unit wider than a whole line breaks between its characters.
            for (size_t k = i; k < end; ++k) {
                if (!fits(lines.back(), atoms[k].width) && lineHasContent(lines.back())) lines.push_back({{}, true});
                lines.back().atoms.push_back(k);
            }
        }
        i = end;
    }
    return lines;
}

// Removes characters (from the end, the start or the middle) until the line plus an ellipsis fits.
std::vector<size_t> truncateWithEllipsis(const std::vector<Atom>& atoms, std::vector<size_t> line, double maxWidth,
                                         double ellipsisWidth, NSLineBreakMode mode, size_t* ellipsisPosition) {
    auto trimSpacesAtEnd = [&](std::vector<size_t>& indexes) {
        while (!indexes.empty() && atoms[indexes.back()].kind == AtomKind::Space) indexes.pop_back();
    };
    if (!hasLimit(maxWidth)) {
        trimSpacesAtEnd(line);
        *ellipsisPosition = line.size();
        return line;
    }
    if (mode == NSLineBreakMode::ByTruncatingHead) {
        auto trimSpacesAtStart = [&] {
            while (!line.empty() && atoms[line.front()].kind == AtomKind::Space) line.erase(line.begin());
        };
        while (!line.empty() && sumWidth(atoms, line, false) + ellipsisWidth > maxWidth) {
            line.erase(line.begin());
            trimSpacesAtStart();
        }
        trimSpacesAtStart();
        *ellipsisPosition = 0;
        return line;
    }
    if (mode == NSLineBreakMode::ByTruncatingMiddle) {
        size_t cut = line.size() / 2;
        bool fromLeft = true;
        while (!line.empty() && sumWidth(atoms, line, false) + ellipsisWidth > maxWidth) {
            if (fromLeft && cut > 0) {
                line.erase(line.begin() + static_cast<std::ptrdiff_t>(--cut));
            } else if (cut < line.size()) {
                line.erase(line.begin() + static_cast<std::ptrdiff_t>(cut));
            } else {
                line.erase(line.begin() + static_cast<std::ptrdiff_t>(--cut));
            }
            fromLeft = !fromLeft;
        }
        *ellipsisPosition = cut;
        return line;
    }
    trimSpacesAtEnd(line);
    while (!line.empty() && sumWidth(atoms, line, false) + ellipsisWidth > maxWidth) {
        line.pop_back();
        trimSpacesAtEnd(line);
    }
    *ellipsisPosition = line.size();
    return line;
}
}  // namespace

CGSize TextMeasurer::measure(const std::string& text, const UIFont& font, double maxWidth, int numberOfLines,
                             double lineSpacing) {
    return layout(text, font, maxWidth, numberOfLines, lineSpacing, NSLineBreakMode::ByWordWrapping).size;
}

TextLayout TextMeasurer::layout(const std::string& text, const UIFont& font, double maxWidth, int numberOfLines,
                                double lineSpacing, NSLineBreakMode mode) {
    auto fontCopy = std::make_shared<UIFont>(font.familyName(), font.pointSize(), font.isBold());
    return layoutRuns({{text, fontCopy, nullptr}}, maxWidth, numberOfLines, lineSpacing, mode);
}

TextLayout TextMeasurer::layoutRuns(const std::vector<StyledRun>& runs, double maxWidth, int numberOfLines,
                                    double lineSpacing, NSLineBreakMode mode) {
    TextLayout result;
    if (runs.empty()) return result;
    std::vector<std::shared_ptr<UIFont>> fonts;
    for (const auto& run : runs) fonts.push_back(run.font ? run.font : UIFont::systemFontOfSize(17));

    std::vector<Atom> atoms;
    for (size_t r = 0; r < runs.size(); ++r) {
        for (auto& grapheme : splitGraphemes(runs[r].text)) {
            AtomKind kind = classify(grapheme);
            double w = kind == AtomKind::Newline ? 0 : width(grapheme, *fonts[r]);
            atoms.push_back({std::move(grapheme), r, kind, w});
        }
    }
    if (atoms.empty()) return result;

    bool charWrap = mode == NSLineBreakMode::ByCharWrapping;
    std::vector<PendingLine> pending = breakIntoLines(atoms, maxWidth, charWrap);
    // The run whose font an empty line takes: that of the newline before it, else the first run.
    std::vector<size_t> lineRun(pending.size(), 0);
    {
        size_t line = 0;
        for (const auto& atom : atoms) {
            if (atom.kind == AtomKind::Newline && line + 1 < lineRun.size()) lineRun[++line] = atom.run;
        }
    }

    size_t ellipsisLine = SIZE_MAX, ellipsisPosition = 0;
    if (numberOfLines > 0 && pending.size() > static_cast<size_t>(numberOfLines)) {
        result.truncated = true;
        size_t last = static_cast<size_t>(numberOfLines) - 1;
        bool ellipsis = mode == NSLineBreakMode::ByTruncatingTail || mode == NSLineBreakMode::ByTruncatingHead ||
                        mode == NSLineBreakMode::ByTruncatingMiddle;
        if (ellipsis) {
            // The last line shows as much of the rest of its paragraph as fits, then the ellipsis.
            std::vector<size_t> rest = pending[last].atoms;
            size_t start = rest.empty() ? SIZE_MAX : rest.front();
            size_t from = rest.empty() ? 0 : rest.back() + 1;
            if (start != SIZE_MAX) {
                for (size_t k = from; k < atoms.size() && atoms[k].kind != AtomKind::Newline; ++k) rest.push_back(k);
            }
            size_t styleRun = rest.empty() ? lineRun[last] : atoms[rest.back()].run;
            double ellipsisWidth = width(kEllipsis, *fonts[styleRun]);
            NSLineBreakMode truncation = numberOfLines == 1 ? mode : NSLineBreakMode::ByTruncatingTail;
            pending[last].atoms =
                truncateWithEllipsis(atoms, rest, maxWidth, ellipsisWidth, truncation, &ellipsisPosition);
            ellipsisLine = last;
        } else {
            auto& kept = pending[last].atoms;
            while (!kept.empty() && atoms[kept.back()].kind == AtomKind::Space) kept.pop_back();
        }
        pending.resize(last + 1);
    }

    for (size_t l = 0; l < pending.size(); ++l) {
        TextLine line;
        std::vector<size_t> indexes = pending[l].atoms;
        auto appendFragment = [&](const std::string& text, size_t run, double w) {
            if (!line.fragments.empty() && line.fragments.back().font == fonts[run] &&
                line.fragments.back().color == runs[run].color) {
                line.fragments.back().text += text;
                line.fragments.back().width += w;
            } else {
                line.fragments.push_back({text, fonts[run], runs[run].color, w});
            }
        };
        bool softWrapped = l + 1 < pending.size() && l != ellipsisLine;
        size_t end = indexes.size();
        if (softWrapped) {
            // Trailing spaces of a wrapped line are not shown.
            bool hardBreak = false;
            if (!indexes.empty()) {
                size_t next = indexes.back() + 1;
                while (next < atoms.size() && atoms[next].kind == AtomKind::Space) ++next;
                hardBreak = next < atoms.size() && atoms[next].kind == AtomKind::Newline;
            }
            if (!hardBreak) {
                while (end > 0 && atoms[indexes[end - 1]].kind == AtomKind::Space) --end;
            }
        }
        double lineHeightValue = 0;
        double visibleWidth = 0, trailingSpace = 0;
        auto addWidth = [&](double w, bool space) {
            if (space) {
                trailingSpace += w;
            } else {
                visibleWidth += trailingSpace + w;
                trailingSpace = 0;
            }
        };
        for (size_t k = 0; k <= end; ++k) {
            if (l == ellipsisLine && k == ellipsisPosition) {
                size_t run = end == 0 ? lineRun[l] : atoms[indexes[k > 0 ? k - 1 : 0]].run;
                double ellipsisWidth = width(kEllipsis, *fonts[run]);
                appendFragment(kEllipsis, run, ellipsisWidth);
                addWidth(ellipsisWidth, false);
                lineHeightValue = std::max(lineHeightValue, lineHeight(*fonts[run]));
            }
            if (k == end) break;
            const Atom& atom = atoms[indexes[k]];
            appendFragment(atom.text, atom.run, atom.width);
            addWidth(atom.width, atom.kind == AtomKind::Space);
            lineHeightValue = std::max(lineHeightValue, lineHeight(*fonts[atom.run]));
        }
        if (line.fragments.empty()) lineHeightValue = lineHeight(*fonts[lineRun[l]]);
        line.width = visibleWidth;
        line.height = lineHeightValue;
        result.lines.push_back(std::move(line));
    }

    double height = 0, widest = 0;
    for (size_t l = 0; l < result.lines.size(); ++l) {
        height += result.lines[l].height + (l > 0 ? lineSpacing : 0);
        widest = std::max(widest, result.lines[l].width);
    }
    result.size = {widest, height};
    return result;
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
    if (!sharedMeasurerSlot()) sharedMeasurerSlot() = std::make_shared<PangoTextMeasurer>();
    return sharedMeasurerSlot();
}

void TextMeasurer::setShared(std::shared_ptr<TextMeasurer> measurer) {
    std::lock_guard lock(sharedMutex());
    sharedMeasurerSlot() = std::move(measurer);
}
