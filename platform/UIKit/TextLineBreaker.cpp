#include "TextLineBreaker.h"

#include <cmath>
#include <string>

namespace {
constexpr double kTolerance = 1e-9;

using Kind = TextAtomKind;

// Punctuation that never starts a line (closing marks, pauses and stops) and that never ends one
// (opening marks): it stays with its neighbour when lines break.
bool neverStartsALine(const TextAtom& atom) {
    static const std::u32string marks = U"。，、．：；！？）」』】》〉〕〗〙〛”’…‥％,.:;!?)]}%";
    return atom.kind != Kind::Space && atom.kind != Kind::Newline &&
           marks.find(atom.firstCodePoint()) != std::u32string::npos;
}

bool neverEndsALine(const TextAtom& atom) {
    static const std::u32string marks = U"（「『【《〈〔〖〘〚“‘([{";
    return atom.kind != Kind::Space && atom.kind != Kind::Newline &&
           marks.find(atom.firstCodePoint()) != std::u32string::npos;
}

// The atoms lines break around as one: one standalone atom, or a run of word atoms (one atom when wrapping at
// characters); with the opening marks before it and the closing marks after it. It grows an atom at a time.
class BreakingUnit {
public:
    BreakingUnit(TextAtoms& atoms, size_t first, bool charWrap)
        : atoms_(atoms), end_(first + 1),
          phase_(atoms[first].kind == Kind::Word && !charWrap ? Phase::Word : Phase::Opening) {}

    size_t end() const { return end_; }

    // Takes in the next atom when it belongs to the unit.
    bool grow() {
        if (!atoms_.has(end_)) return false;
        const TextAtom& next = atoms_[end_];
        if (phase_ == Phase::Word) {
            if (next.kind == Kind::Word) return take();
            phase_ = Phase::Opening;
        }
        if (phase_ == Phase::Opening) {
            if (neverEndsALine(atoms_[end_ - 1]) && next.kind != Kind::Space && next.kind != Kind::Newline)
                return take();
            phase_ = Phase::Closing;
        }
        return neverStartsALine(next) && take();
    }

private:
    enum class Phase { Word, Opening, Closing };

    bool take() {
        ++end_;
        return true;
    }

    TextAtoms& atoms_;
    size_t end_;
    Phase phase_;
};
}  // namespace

TextLineBreaker::TextLineBreaker(TextAtoms& atoms, double maxWidth, bool charWrap, size_t maxLines)
    : atoms_(atoms), maxWidth_(maxWidth), limited_(maxWidth > 0 && std::isfinite(maxWidth)), charWrap_(charWrap),
      maxLines_(maxLines), lines_(1) {}

std::vector<PendingLine> TextLineBreaker::breakLines() {
    size_t i = 0;
    while (!full() && atoms_.has(i)) {
        const TextAtom& atom = atoms_[i];
        if (atom.kind == Kind::Newline) {
            newlineRuns_.push_back(atom.run);
            lines_.emplace_back();
            ++i;
        } else if (!limited_ && lines_.back().width > kWidestLine) {
            atoms_.skipRestOfParagraph(i);
            cut_ = true;
        } else if (atom.kind == Kind::Space) {
            placeSpace(i);
            ++i;
        } else {
            i = placeUnit(i);
        }
    }
    assignRuns(i);
    return std::move(lines_);
}

// Line n (from 0) takes the run of the text's n-th newline; when breaking stopped early, the newlines after it are
// looked for in the bytes, as far as kept lines need them.
void TextLineBreaker::assignRuns(size_t stoppedAt) {
    if (full() && newlineRuns_.size() + 1 < maxLines_)
        atoms_.findNewlineRuns(stoppedAt, maxLines_ - 1 - newlineRuns_.size(), newlineRuns_);
    for (size_t l = 1; l < lines_.size(); ++l) lines_[l].run = l - 1 < newlineRuns_.size() ? newlineRuns_[l - 1] : 0;
}

bool TextLineBreaker::fits(const PendingLine& line, double extra) const {
    return !limited_ || line.width + extra <= maxWidth_ + kTolerance;
}

void TextLineBreaker::add(size_t index) {
    PendingLine& line = lines_.back();
    line.atoms.push_back(index);
    line.width += atoms_[index].width;
    if (atoms_[index].kind != Kind::Space) line.hasContent = true;
}

// At the start of a wrapped line spaces are dropped; after a line's content they hang, and those past its width
// show nothing: of them only the first of each run is kept (its font still counts towards the line's height).
void TextLineBreaker::placeSpace(size_t index) {
    const PendingLine& line = lines_.back();
    if (line.wrapped && line.atoms.empty()) return;
    const bool pastWidth = limited_ && line.hasContent && line.width > maxWidth_ + kTolerance;
    if (pastWidth && atoms_[line.atoms.back()].run == atoms_[index].run) return;
    add(index);
}

// A unit wider than a whole line breaks between its characters: once what is gathered of it is that wide, the rest
// of it is placed a character at a time, as far as lines are kept.
size_t TextLineBreaker::placeUnit(size_t first) {
    BreakingUnit unit(atoms_, first, charWrap_);
    const double widest = limited_ ? maxWidth_ : kWidestLine;
    double width = atoms_[first].width;
    bool whole = width <= widest + kTolerance;
    while (whole && unit.grow()) {
        width += atoms_[unit.end() - 1].width;
        whole = width <= widest + kTolerance;
    }
    if (!limited_ || whole) {
        if (!fits(lines_.back(), width) && lines_.back().hasContent) wrap();
        if (fits(lines_.back(), width)) {
            for (size_t k = first; k < unit.end(); ++k) add(k);
            return unit.end();
        }
    } else if (lines_.back().hasContent) {
        wrap();
    }
    for (size_t k = first; k < unit.end() && !full(); ++k) placeBetweenCharacters(k);
    while (!full() && unit.grow()) placeBetweenCharacters(unit.end() - 1);
    return unit.end();
}

void TextLineBreaker::placeBetweenCharacters(size_t index) {
    if (!fits(lines_.back(), atoms_[index].width) && lines_.back().hasContent) wrap();
    add(index);
}
