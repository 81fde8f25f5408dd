/*
 * Splits styled runs into grapheme atoms on demand and measures them. has extends the forward list
 * of atoms up to an index, using a grapheme cursor made lazily for each run. skipRestOfParagraph
 * and paragraphEnd jump to the next newline without building atoms, and before builds atoms
 * backwards into a separate list. make classifies each atom and measures it through the shared
 * TextMeasurer, with a width cache per run because runs may use different fonts.
 */
#include "TextAtoms.h"

#include <algorithm>
#include <cstring>

#include "UIFont.h"

char32_t TextAtom::firstCodePoint() const {
    if (text.empty()) return 0;
    auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    unsigned lead = byte(0);
    if (lead < 0x80) return lead;
    // Bytes past the end read as zero; "字" (E5 AD 97) gives 0x5000 | 0xB40 | 0x17 = 0x5B57.
    if ((lead >> 5) == 0x6) return ((lead & 0x1F) << 6) | (byte(1) & 0x3F);
    if ((lead >> 4) == 0xE) return ((lead & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    return ((lead & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
}

namespace {
TextAtomKind kindOf(const TextAtom& atom) {
    const std::string& grapheme = atom.text;
    if (grapheme == "\n" || grapheme == "\r" || grapheme == "\r\n" || grapheme == "\u2028" || grapheme == "\u2029") {
        return TextAtomKind::Newline;
    }
    if (grapheme == " " || grapheme == "\t") return TextAtomKind::Space;
    char32_t c = atom.firstCodePoint();
    // Code points in these ranges, and any from U+1F000 up, are Standalone; all other text is
    // Word.
    bool cjk = (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
               (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x1F000) || c == 0x3000;
    return cjk ? TextAtomKind::Standalone : TextAtomKind::Word;
}

// Where the first newline at or after `from` begins in UTF-8 text (a newline is always a character of its own:
// LF, CR, CR LF, U+2028 or U+2029), or npos.
size_t newlineFrom(const std::string& text, size_t from) {
    auto find = [&](unsigned char byte, size_t start) {
        if (start >= text.size()) return std::string::npos;
        const void* found = std::memchr(text.data() + start, byte, text.size() - start);
        return found ? static_cast<size_t>(static_cast<const char*>(found) - text.data()) : std::string::npos;
    };
    const size_t lineBreak = std::min(find('\n', from), find('\r', from));
    // Only E2 lead bytes before the first CR or LF are checked; E2 80 A8 and E2 80 A9 are U+2028
    // and U+2029 in UTF-8.
    for (size_t lead = find(0xE2, from); lead < lineBreak; lead = find(0xE2, lead + 1)) {
        if (lead + 2 < text.size() && text[lead + 1] == '\x80' &&
            (text[lead + 2] == '\xA8' || text[lead + 2] == '\xA9'))
            return lead;
    }
    return lineBreak;
}
}  // namespace

TextAtoms::TextAtoms(const std::vector<StyledRun>& runs, const std::vector<std::shared_ptr<UIFont>>& fonts,
                     TextMeasurer& measurer)
    : runs_(runs), fonts_(fonts), measurer_(measurer), cursors_(runs.size()), widths_(runs.size()) {}

bool TextAtoms::has(size_t index) {
    // Each pass first passes over exhausted and empty runs; running out of runs before index
    // exists returns false.
    while (atoms_.size() <= index) {
        while (next_.run < runs_.size() && next_.offset >= runs_[next_.run].text.size()) next_ = {next_.run + 1, 0};
        if (next_.run >= runs_.size()) return false;
        const size_t end = cursor(next_.run).following(next_.offset);
        atoms_.push_back(make(next_.run, next_.offset, end));
        next_.offset = end;
    }
    return true;
}

void TextAtoms::skipRestOfParagraph(size_t index) {
    // Atoms already built from index on are dropped and reading resumes where atom index began, so
    // the next atom built is the newline itself.
    if (index < atoms_.size()) {
        next_ = positionOf(atoms_[index]);
        atoms_.resize(index);
    }
    next_ = paragraphEnd(next_);
}

TextPosition TextAtoms::paragraphEnd(TextPosition from) const {
    for (size_t run = from.run; run < runs_.size(); ++run) {
        const size_t found = newlineFrom(runs_[run].text, run == from.run ? from.offset : 0);
        if (found != std::string::npos) return {run, found};
    }
    return {runs_.size(), 0};
}

const TextAtom* TextAtoms::before(TextPosition& end, TextPosition start) {
    while (start < end) {
        if (end.offset == 0) {
            // At a run's start the position moves to the end of the previous run, which start <
            // end guarantees exists.
            end = {end.run - 1, runs_[end.run - 1].text.size()};
            continue;
        }
        const size_t from = cursor(end.run).preceding(end.offset);
        // Backward atoms go to their own list, so the forward list stays in order.
        madeBackwards_.push_back(make(end.run, from, end.offset));
        end.offset = from;
        return &madeBackwards_.back();
    }
    return nullptr;
}

size_t TextAtoms::countBetween(TextPosition from, TextPosition to) {
    size_t count = 0;
    for (size_t run = from.run; run < runs_.size() && run <= to.run; ++run) {
        const size_t begin = run == from.run ? from.offset : 0;
        const size_t end = run == to.run ? to.offset : runs_[run].text.size();
        if (begin < end) count += cursor(run).count(begin, end);
    }
    return count;
}

void TextAtoms::findNewlineRuns(size_t index, size_t count, std::vector<size_t>& runs) {
    TextPosition position = has(index) ? positionOf(atoms_[index]) : TextPosition{runs_.size(), 0};
    for (; count > 0; --count) {
        position = paragraphEnd(position);
        if (position.run >= runs_.size()) return;
        runs.push_back(position.run);
        const std::string& text = runs_[position.run].text;
        const char lead = text[position.offset];
        const bool crlf = lead == '\r' && position.offset + 1 < text.size() && text[position.offset + 1] == '\n';
        // Steps past the newline: LF or CR is one byte, CR LF two, and U+2028 or U+2029 three.
        position.offset += lead == '\n' || lead == '\r' ? (crlf ? 2 : 1) : 3;
    }
}

size_t TextAtoms::runOfParagraphEnd(TextPosition from) const {
    // In the last run, the paragraph cannot end in a later one.
    if (from.run + 1 >= runs_.size()) return from.run;
    // An end at offset 0, including the end of all runs, is moved back over empty runs; with runs
    // "ab" and "\ncd" the end {1,0} becomes {0,2}, so run 0 is returned.
    TextPosition end = paragraphEnd(from);
    while (end.offset == 0 && end.run > 0) end = {end.run - 1, runs_[end.run - 1].text.size()};
    return end.run;
}

GraphemeCursor& TextAtoms::cursor(size_t run) {
    if (!cursors_[run]) cursors_[run] = std::make_unique<GraphemeCursor>(runs_[run].text);
    return *cursors_[run];
}

TextAtom TextAtoms::make(size_t run, size_t from, size_t to) {
    TextAtom atom;
    atom.text = cursor(run).text(from, to);
    atom.run = run;
    atom.offset = from;
    atom.kind = kindOf(atom);
    // Newlines take no width and are never measured.
    atom.width = atom.kind == TextAtomKind::Newline ? 0 : widthOf(atom.text, run);
    return atom;
}

double TextAtoms::widthOf(const std::string& text, size_t run) {
    // Keyed by text alone within a run, since every atom of one run shares its font.
    auto& widths = widths_[run];
    if (auto found = widths.find(text); found != widths.end()) return found->second;
    const double width = measurer_.width(text, *fonts_[run]);
    widths.emplace(text, width);
    return width;
}
