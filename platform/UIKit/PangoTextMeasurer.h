#pragma once
#include <memory>

#include "TextMeasurer.h"

// Pango with the system CJK family; sizes in points at 72 dpi (one point is one unit).
class PangoTextMeasurer : public TextMeasurer {
public:
    PangoTextMeasurer();
    ~PangoTextMeasurer() override;
    double width(const std::string& text, const UIFont& font) override;
    double lineHeight(const UIFont& font) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

typedef struct _PangoFontDescription PangoFontDescription;
// A pango description of the font (caller frees it); the renderer draws with the same description.
PangoFontDescription* pangoFontDescription(const UIFont& font);

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;
// A new context on the map (caller unrefs it) with the metrics text is measured in: 72 dpi, so one point is
// one unit, and no hinting, so widths scale with the size.
PangoContext* createMeasuringContext(PangoFontMap* fontMap);
