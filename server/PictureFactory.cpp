/*
 * Draws placeholder pictures as PNG and caches them by name. png() asks sizeFor whether a name is
 * known and how large it is, then, under the mutex, takes a cached copy or applies the trial size
 * to project pictures. It draws outside the lock, where the FNV-1a hash of the name picks the hue
 * and the shape, so a name always gives the same picture at a given size. renderPNG paints a
 * gradient, a hill band and one outlined shape on a cairo image surface, and streams the PNG bytes
 * into a string.
 */
#include "PictureFactory.h"

#include <cairo.h>
#include <cmath>
#include <regex>

namespace {

struct Colour {
    double red, green, blue;
};

// Turns a hue in degrees, with saturation and value from 0 to 1, into RGB from 0 to 1. For hue
// 200, saturation 0.5 and value 1: sector is 3.33, chroma 0.5, second 0.5 × (1 − |1.33 − 1|) ≈
// 0.33 and base 0.5. Case 3 then yields (0.5, 0.83, 1). Hues past 360 wrap through fmod.
Colour fromHue(double hue, double saturation, double value) {
    const double sector = std::fmod(hue, 360.0) / 60.0;
    const double chroma = value * saturation;
    const double second = chroma * (1 - std::fabs(std::fmod(sector, 2.0) - 1));
    const double base = value - chroma;
    Colour colour{0, 0, 0};
    switch (static_cast<int>(sector)) {
        case 0: colour = {chroma, second, 0}; break;
        case 1: colour = {second, chroma, 0}; break;
        case 2: colour = {0, chroma, second}; break;
        case 3: colour = {0, second, chroma}; break;
        case 4: colour = {second, 0, chroma}; break;
        default: colour = {chroma, 0, second}; break;
    }
    return {colour.red + base, colour.green + base, colour.blue + base};
}

void setColour(cairo_t* cr, Colour colour, double alpha = 1.0) {
    cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, alpha);
}

// A diagonal gradient runs from a pale tint of the hue at the top left to a deeper, shifted hue at
// the bottom right. The pattern is released after painting, since the context keeps its own
// reference.
void drawBackground(cairo_t* cr, double hue, double width, double height) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, width, height);
    Colour light = fromHue(hue, 0.35, 0.98);
    Colour deep = fromHue(hue + 25, 0.65, 0.85);
    cairo_pattern_add_color_stop_rgb(gradient, 0, light.red, light.green, light.blue);
    cairo_pattern_add_color_stop_rgb(gradient, 1, deep.red, deep.green, deep.blue);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
}

void drawHills(cairo_t* cr, double hue, double width, double height) {
    setColour(cr, fromHue(hue + 180, 0.35, 0.75), 0.55);
    cairo_move_to(cr, 0, height);
    cairo_curve_to(cr, width * 0.25, height * 0.62, width * 0.55, height * 0.95, width, height * 0.7);
    cairo_line_to(cr, width, height);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void heartPath(cairo_t* cr, double x, double y, double size) {
    cairo_move_to(cr, x, y + size * 0.35);
    cairo_curve_to(cr, x - size * 0.9, y - size * 0.35, x - size * 0.35, y - size * 0.95, x, y - size * 0.4);
    cairo_curve_to(cr, x + size * 0.35, y - size * 0.95, x + size * 0.9, y - size * 0.35, x, y + size * 0.35);
    cairo_close_path(cr);
}

// The shape is centred across the picture and sits just above mid-height, sized from the shorter
// side. Kind 0 is a circle, 1 a rectangle, 2 a triangle and 3 a heart. fill_preserve keeps the
// path so that the white outline can be stroked along it.
void drawShape(cairo_t* cr, int kind, double hue, double width, double height) {
    const double x = width / 2, y = height * 0.45, size = std::min(width, height) * 0.28;
    setColour(cr, fromHue(hue + 150, 0.7, 0.9));
    switch (kind) {
        case 0: cairo_arc(cr, x, y, size, 0, 2 * M_PI); break;
        case 1: cairo_rectangle(cr, x - size, y - size * 0.8, size * 2, size * 1.6); break;
        case 2:
            cairo_move_to(cr, x, y - size);
            cairo_line_to(cr, x + size, y + size * 0.8);
            cairo_line_to(cr, x - size, y + size * 0.8);
            cairo_close_path(cr);
            break;
        default: heartPath(cr, x, y, size * 1.3); break;
    }
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

uint64_t fnv1a(const std::string& text) {
    uint64_t hash = 14695981039346656037ULL;
    for (unsigned char byte : text) {
        hash ^= byte;
        hash *= 1099511628211ULL;
    }
    return hash;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool PictureFactory::isProjectPicture(const std::string& name) {
    static const std::regex project("project-[0-9]{1,6}(-[0-9]{1,2})?");
    return std::regex_match(name, project);
}

// regex_match needs the whole name to fit, so "logo-3x" is unknown. Content and organization
// pictures take their size from the last number: "content-12-2" is 600×400 and "organization-1-1"
// is 300×200.
std::optional<PictureFactory::Size> PictureFactory::sizeFor(const std::string& name) {
    static const std::regex content("content-[0-9]{1,6}-([0-9]{1,2})");
    static const std::regex avatar("avatar-[0-9]{1,4}");
    static const std::regex banner("banner-[0-9]{1,4}");
    static const std::regex logo("logo-[0-9]{1,4}");
    static const std::regex organization("organization-[0-9]{1,4}-([0-9]{1,2})");
    static const std::regex fund("fund-[0-9]{1,4}-[0-9]{1,2}");
    std::smatch match;
    if (isProjectPicture(name) || std::regex_match(name, banner) || std::regex_match(name, fund)) return Size{300, 200};
    if (std::regex_match(name, match, content) || std::regex_match(name, match, organization))
        return std::stoi(match[1].str()) % 2 == 0 ? Size{600, 400} : Size{300, 200};
    if (std::regex_match(name, logo)) return Size{200, 200};
    if (std::regex_match(name, avatar)) return Size{160, 160};
    return std::nullopt;
}

// Hue is the seed mod 360 and the shape is (seed / 360) mod 4. A seed of 1000, for example, gives
// hue 280 and shape 2, a triangle. The context is destroyed before the surface is written out.
std::string PictureFactory::renderPNG(uint64_t seed, Size size) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height);
    cairo_t* cr = cairo_create(surface);
    const double hue = static_cast<double>(seed % 360);
    const double width = size.width, height = size.height;
    drawBackground(cr, hue, width, height);
    drawHills(cr, hue, width, height);
    drawShape(cr, static_cast<int>((seed / 360) % 4), hue, width, height);
    cairo_destroy(cr);

    std::string bytes;
    cairo_surface_write_to_png_stream(surface, appendBytes, &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

// The cache is keyed by name alone. It is emptied here so that project pictures drawn at the old
// size are not served.
void PictureFactory::setProjectPictureSize(std::optional<Size> size) {
    std::lock_guard lock(mutex_);
    projectSize_ = size;
    cache_.clear();
}

// Drawing runs without the lock, so two threads may draw the same name at once, and emplace leaves
// an existing entry in place. Once the cache holds 512 pictures, any further names are drawn on
// every request and never kept.
std::optional<std::string> PictureFactory::png(const std::string& name) {
    auto size = sizeFor(name);
    if (!size) return std::nullopt;
    {
        std::lock_guard lock(mutex_);
        if (auto found = cache_.find(name); found != cache_.end()) return found->second;
        if (projectSize_ && isProjectPicture(name)) size = projectSize_;
    }
    std::string bytes = renderPNG(fnv1a(name), *size);
    std::lock_guard lock(mutex_);
    if (cache_.size() < cacheLimit) cache_.emplace(name, bytes);
    return bytes;
}
