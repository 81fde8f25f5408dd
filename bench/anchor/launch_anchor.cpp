// The anchor of the process launch benchmark: a program that loads the shared libraries named on its
// command line (those the app is linked to, which the benchmark reads from the app, and those it opens
// while it launches), lays out one line of Chinese text with pango, as the app's first text measurement
// does, and ends.
#include <dlfcn.h>
#include <pango/pangocairo.h>

int main(int argc, char** argv) {
    for (int index = 1; index < argc; ++index) {
        if (!dlopen(argv[index], RTLD_LAZY | RTLD_GLOBAL)) return 2;
    }
    PangoFontMap* fontMap = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(fontMap);
    pango_cairo_context_set_resolution(context, 72);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, "Noto Sans CJK SC");
    pango_font_description_set_absolute_size(font, 15 * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, "让每一份爱心都被看见", -1);
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    pango_font_description_free(font);
    g_object_unref(layout);
    g_object_unref(context);
    g_object_unref(fontMap);
    return width > 0 && height > 0 ? 0 : 1;
}
