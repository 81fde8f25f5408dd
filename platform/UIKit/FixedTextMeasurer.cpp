/*
 * Sums a width per grapheme: a single ASCII byte counts half the point size and anything else the
 * full size, so "a中" at 12 points measures 6 + 12 = 18.
 */
#include "FixedTextMeasurer.h"

#include "UIFont.h"

double FixedTextMeasurer::width(const std::string& text, const UIFont& font) {
    double total = 0;
    for (const auto& grapheme : splitGraphemes(text)) {
        bool ascii = grapheme.size() == 1 && static_cast<unsigned char>(grapheme[0]) < 0x80;
        total += ascii ? font.pointSize() / 2 : font.pointSize();
    }
    return total;
}

double FixedTextMeasurer::lineHeight(const UIFont& font) { return font.pointSize() * 1.2; }
