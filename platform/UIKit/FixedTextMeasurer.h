#pragma once
#include "TextMeasurer.h"

// Exact metrics for tests: every grapheme is pointSize wide (ASCII ones half of it); lines are
// pointSize × 1.2 high.
class FixedTextMeasurer : public TextMeasurer {
public:
    double width(const std::string& text, const UIFont& font) override;
    double lineHeight(const UIFont& font) override;
};
