#pragma once
#include <cstddef>
#include <vector>

#include "TextAtoms.h"

// The last line a layout keeps when lines were left out: as much of the rest of its paragraph as fits beside an
// ellipsis. Only what can be kept is measured: the start of the paragraph for its tail cut, its end for its head
// cut, both ends for its middle cut.
struct TruncatedLine {
    std::vector<const TextAtom*> atoms;
    size_t ellipsis = 0;  // where the ellipsis goes among the atoms
};

class TextTruncation {
public:
    // The paragraph's rest from the atom `first` on; maxWidth <= 0 or infinite: all of it, without trailing spaces.
    TextTruncation(TextAtoms& atoms, size_t first, double maxWidth, double ellipsisWidth);

    // The longest start that fits and does not end in a space.
    TruncatedLine keepingStart();
    // The longest end that fits, without the spaces it begins with.
    TruncatedLine keepingEnd();
    // Characters taken from the middle outwards, one from before it then one from after it, until the rest fits.
    TruncatedLine keepingBothEnds();

private:
    bool fits(double width) const;

    TextAtoms& atoms_;
    const size_t first_;
    const double maxWidth_;
    const double ellipsisWidth_;
};
