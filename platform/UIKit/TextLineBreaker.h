#pragma once
#include <cstddef>
#include <vector>

#include "TextAtoms.h"

// A line as breaking leaves it: consecutive atoms.
struct PendingLine {
    std::vector<size_t> atoms;  // indexes into the text's atoms
    bool wrapped = false;       // started by a soft wrap
    double width = 0;           // of all its atoms, spaces included
    bool hasContent = false;    // it holds more than spaces
    size_t run = 0;  // whose font it takes when empty: that of the newline with its number (else the first run)
};

// Greedy breaking into lines: explicit newlines end a line (a newline atom is part of no line); lines wrap at
// white space, before and after CJK characters, and inside a word only when the word alone is wider than the
// line. Spaces hang at the end of a line. Only what the lines kept need is measured: breaking stops once more lines
// have begun than are kept, a unit is gathered only as far as it could fit a line, spaces hanging past a line's
// width (they show nothing) are left out, and without a width no line is measured far past kWidestLine: the rest
// of its paragraph is left out.
class TextLineBreaker {
public:
    static constexpr double kWidestLine = 100'000;

    // maxWidth <= 0 or infinite: no wrapping; maxLines 0: no limit.
    TextLineBreaker(TextAtoms& atoms, double maxWidth, bool charWrap, size_t maxLines);

    std::vector<PendingLine> breakLines();
    // Whether a paragraph was cut at kWidestLine.
    bool cut() const { return cut_; }

private:
    bool full() const { return maxLines_ > 0 && lines_.size() > maxLines_; }
    bool fits(const PendingLine& line, double extra) const;
    void add(size_t index);
    void wrap() { lines_.push_back({{}, true}); }
    void assignRuns(size_t stoppedAt);
    void placeSpace(size_t index);
    size_t placeUnit(size_t first);
    void placeBetweenCharacters(size_t index);

    TextAtoms& atoms_;
    const double maxWidth_;
    const bool limited_;
    const bool charWrap_;
    const size_t maxLines_;
    std::vector<PendingLine> lines_;
    std::vector<size_t> newlineRuns_;  // of the newlines met, in order
    bool cut_ = false;
};
