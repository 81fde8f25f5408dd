/*
 * Picks which characters of a paragraph's rest stay beside an ellipsis: from its start, its end,
 * or both ends. It adds one measured atom at a time until the next would push the kept width plus
 * the ellipsis past maxWidth. The end is walked backwards with TextAtoms::before, so only the kept
 * tail is measured.
 */
#include "TextTruncation.h"

#include <algorithm>
#include <cmath>

namespace {
bool hasLimit(double maxWidth) { return maxWidth > 0 && std::isfinite(maxWidth); }
}  // namespace

TextTruncation::TextTruncation(TextAtoms& atoms, size_t first, double maxWidth, double ellipsisWidth)
    : atoms_(atoms), first_(first), maxWidth_(maxWidth), ellipsisWidth_(ellipsisWidth) {}

// Unlike the line breaker, this check allows no tolerance. With maxWidth 100 and an ellipsis of
// 10, a width of 90 fits and 90.1 does not.
bool TextTruncation::fits(double width) const { return !hasLimit(maxWidth_) || width + ellipsisWidth_ <= maxWidth_; }

TruncatedLine TextTruncation::keepingStart() {
    TruncatedLine line;
    double width = 0;
    size_t end = first_;
    for (size_t k = first_; atoms_.has(k) && atoms_[k].kind != TextAtomKind::Newline; ++k) {
        width += atoms_[k].width;
        if (!fits(width)) break;
        // Spaces still add to the width, but the end moves only past non-space atoms. If the first
        // atom does not fit, nothing is kept and the ellipsis sits at 0.
        if (atoms_[k].kind != TextAtomKind::Space) end = k + 1;
    }
    for (size_t k = first_; k < end; ++k) line.atoms.push_back(&atoms_[k]);
    line.ellipsis = line.atoms.size();
    return line;
}

TruncatedLine TextTruncation::keepingEnd() {
    if (!hasLimit(maxWidth_)) return keepingStart();
    const TextPosition start = atoms_.positionOf(atoms_[first_]);
    TextPosition end = atoms_.paragraphEnd(start);
    TruncatedLine line;
    double width = 0;
    // Each call moves end to the start of the atom it returns and yields null at start.
    while (const TextAtom* atom = atoms_.before(end, start)) {
        width += atom->width;
        if (!fits(width)) break;
        line.atoms.push_back(atom);
    }
    while (!line.atoms.empty() && line.atoms.back()->kind == TextAtomKind::Space) line.atoms.pop_back();
    std::reverse(line.atoms.begin(), line.atoms.end());
    line.ellipsis = 0;
    return line;
}

// Which characters stay depends on how many the paragraph has: with n of them and k kept, the first
// floor(k / 2) stay for an even n, floor((k - 1) / 2) for an odd one, and the last k minus those.
TruncatedLine TextTruncation::keepingBothEnds() {
    if (!hasLimit(maxWidth_)) return keepingStart();
    const TextPosition start = atoms_.positionOf(atoms_[first_]);
    TextPosition end = atoms_.paragraphEnd(start);
    const size_t count = atoms_.countBetween(start, end);
    auto startLength = [&](size_t kept) { return count % 2 == 0 ? kept / 2 : (kept == 0 ? 0 : (kept - 1) / 2); };
    std::vector<const TextAtom*> head, tail;  // the tail from its end backwards
    double headWidth = 0, tailWidth = 0;
    while (head.size() + tail.size() < count) {
        // Atoms are taken in this order: for 5 characters, tail, tail, head, tail, head; for 4,
        // tail, head, tail, head.
        const bool toHead = startLength(head.size() + tail.size() + 1) > head.size();
        const TextAtom* atom = nullptr;
        if (toHead) {
            if (atoms_.has(first_ + head.size())) atom = &atoms_[first_ + head.size()];
        } else {
            atom = atoms_.before(end, start);
        }
        // Gathering stops at the first atom that does not fit, on whichever side it was due.
        if (atom == nullptr || !fits(headWidth + tailWidth + atom->width)) break;
        (toHead ? head : tail).push_back(atom);
        (toHead ? headWidth : tailWidth) += atom->width;
    }
    TruncatedLine line;
    line.atoms = std::move(head);
    line.ellipsis = line.atoms.size();
    // The tail was gathered backwards, so it is reversed into reading order after the ellipsis.
    line.atoms.insert(line.atoms.end(), tail.rbegin(), tail.rend());
    return line;
}
