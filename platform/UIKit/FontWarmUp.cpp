#include "FontWarmUp.h"

#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <pango/pangocairo.h>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

#include "PangoTextMeasurer.h"
#include "UIFont.h"

namespace {

// The one warm-up of the process: the thread that may take its map, and the map once loaded.
struct WarmedFonts {
    std::mutex mutex;
    std::condition_variable loaded;
    bool pending = false;
    std::thread::id owner;
    PangoFontMap* map = nullptr;
};

WarmedFonts& warmed() {
    static WarmedFonts instance;
    return instance;
}

// The fallback fonts' thread yields the processor to the app's others.
constexpr int kFallbackNiceness = 10;

// Lays `text` out in the system family, in each of the weights, with the measurer's and the renderer's metrics:
// the fonts they will ask for it are loaded into `fontMap`.
void layOutInSystemFonts(PangoFontMap* fontMap, const char* text, std::initializer_list<bool> weights = {false, true}) {
    PangoContext* context = createMeasuringContext(fontMap);
    PangoLayout* layout = pango_layout_new(context);
    for (bool bold : weights) {
        PangoFontDescription* description = pangoFontDescription(UIFont(UIFont::kSystemFamily, 14, bold));
        pango_layout_set_font_description(layout, description);
        pango_font_description_free(description);
        pango_layout_set_text(layout, text, -1);
        PangoRectangle logical{};
        pango_layout_get_extents(layout, nullptr, &logical);
    }
    g_object_unref(layout);
    g_object_unref(context);
}

constexpr const char* kWarmUpText = "Ag\u5b57";

// The regular face, which the first screen's rows need.
PangoFontMap* loadFonts() {
    PangoFontMap* fontMap = pango_cairo_font_map_new();
    layOutInSystemFonts(fontMap, kWarmUpText, {false});
    return fontMap;
}

// The bold face, loaded into a map of its own while the first screen is laid out: what it leaves in the
// process's font caches (the open face, its measured glyphs) makes the first bold text cost little.
void warmBoldFont() {
    PangoFontMap* fontMap = pango_cairo_font_map_new();
    layOutInSystemFonts(fontMap, kWarmUpText, {true});
    g_object_unref(fontMap);
}

// Emoji come from their own colour font, found through fontconfig's fallback.
void loadFallbackFonts() {
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kFallbackNiceness);
    PangoFontMap* fontMap = pango_cairo_font_map_new();
    layOutInSystemFonts(fontMap, "\U0001F600");
    g_object_unref(fontMap);
}

}  // namespace

FontWarmUp::FontWarmUp() {
    WarmedFonts& fonts = warmed();
    {
        std::lock_guard lock(fonts.mutex);
        if (fonts.pending || fonts.map) return;  // one at a time
        fonts.pending = true;
        fonts.owner = std::this_thread::get_id();
    }
    thread_ = std::thread([&fonts] {
        PangoFontMap* map = loadFonts();
        {
            std::lock_guard lock(fonts.mutex);
            fonts.map = map;
            fonts.pending = false;
            fonts.loaded.notify_all();
        }
        warmBoldFont();
    });
}

FontWarmUp::~FontWarmUp() {
    if (fallback_.joinable()) fallback_.join();
    if (!thread_.joinable()) return;
    thread_.join();
    WarmedFonts& fonts = warmed();
    std::lock_guard lock(fonts.mutex);
    if (fonts.map) g_object_unref(std::exchange(fonts.map, nullptr));
}

void FontWarmUp::takeWarmedFonts() {
    WarmedFonts& fonts = warmed();
    std::unique_lock lock(fonts.mutex);
    if (fonts.owner != std::this_thread::get_id()) return;
    fonts.loaded.wait(lock, [&fonts] { return !fonts.pending; });
    PangoFontMap* map = std::exchange(fonts.map, nullptr);
    if (!map) return;
    pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(map));
    g_object_unref(map);
}

void FontWarmUp::warmFallbackFonts() {
    if (!fallback_.joinable()) fallback_ = std::thread(loadFallbackFonts);
}
