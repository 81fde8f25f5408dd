#include "PangoTextMeasurer.h"

#include <map>
#include <mutex>
#include <pango/pangocairo.h>
#include <tuple>

#include "FontWarmUp.h"
#include "UIFont.h"

namespace {
// Widths of short pieces are cached; the cache is dropped whole when it grows past this many entries.
constexpr size_t kMaxCachedWidths = 20000;

using FontKey = std::tuple<std::string, double, bool>;

FontKey keyOf(const UIFont& font) { return {font.familyName(), font.pointSize(), font.isBold()}; }
}  // namespace

struct PangoTextMeasurer::Impl {
    std::mutex mutex;
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
    PangoLayout* layout = nullptr;
    std::map<std::pair<FontKey, std::string>, double> widths;
    std::map<FontKey, double> lineHeights;

    Impl() {
        // The thread's default map: fonts loaded once are shared with the renderer.
        FontWarmUp::takeWarmedFonts();
        fontMap = pango_cairo_font_map_get_default();
        context = createMeasuringContext(fontMap);
        layout = pango_layout_new(context);
    }
    ~Impl() {
        g_object_unref(layout);
        g_object_unref(context);
    }

    void setFont(const UIFont& font) {
        PangoFontDescription* description = pangoFontDescription(font);
        pango_layout_set_font_description(layout, description);
        pango_font_description_free(description);
    }

    PangoRectangle logicalExtents(const std::string& text) {
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        PangoRectangle logical{};
        pango_layout_get_extents(layout, nullptr, &logical);
        return logical;
    }
};

PangoFontDescription* pangoFontDescription(const UIFont& font) {
    PangoFontDescription* description = pango_font_description_new();
    // Every family falls back to the system CJK family, which fontconfig also picks for missing glyphs.
    std::string families = font.familyName() == UIFont::kSystemFamily ? std::string(UIFont::kSystemFamily)
                                                                      : font.familyName() + "," + UIFont::kSystemFamily;
    pango_font_description_set_family(description, families.c_str());
    pango_font_description_set_weight(description, font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(description, font.pointSize() * PANGO_SCALE);
    return description;
}

PangoContext* createMeasuringContext(PangoFontMap* fontMap) {
    PangoContext* context = pango_font_map_create_context(fontMap);
    pango_cairo_context_set_resolution(context, 72);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    return context;
}

PangoTextMeasurer::PangoTextMeasurer() : impl_(std::make_unique<Impl>()) {}
PangoTextMeasurer::~PangoTextMeasurer() = default;

double PangoTextMeasurer::width(const std::string& text, const UIFont& font) {
    if (text.empty()) return 0;
    std::lock_guard lock(impl_->mutex);
    auto key = std::make_pair(keyOf(font), text);
    if (auto it = impl_->widths.find(key); it != impl_->widths.end()) return it->second;
    impl_->setFont(font);
    double result = static_cast<double>(impl_->logicalExtents(text).width) / PANGO_SCALE;
    if (impl_->widths.size() >= kMaxCachedWidths) impl_->widths.clear();
    if (text.size() <= 64) impl_->widths.emplace(std::move(key), result);
    return result;
}

double PangoTextMeasurer::lineHeight(const UIFont& font) {
    std::lock_guard lock(impl_->mutex);
    FontKey key = keyOf(font);
    if (auto it = impl_->lineHeights.find(key); it != impl_->lineHeights.end()) return it->second;
    impl_->setFont(font);
    double result = static_cast<double>(impl_->logicalExtents("Ag\u5b57").height) / PANGO_SCALE;
    impl_->lineHeights.emplace(key, result);
    return result;
}

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps its configuration and caches for the life of the process, and LeakSanitizer cannot see
// the references it keeps in its mapped cache files; these are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
