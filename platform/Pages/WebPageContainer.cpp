/*
 * Answers the litehtml layout engine's callbacks for one page. Fonts are made and measured with
 * Pango, and text, list markers, backgrounds, images and borders are drawn with Cairo on the
 * cairo_t that the engine passes as its drawing handle. Fonts live in fonts_ under counter handles
 * from create_font until delete_font. Clips pushed by set_clip apply to every draw until del_clip
 * pops them. Images and style sheets are not fetched here: load_image and import_css record
 * addresses in requested_ and wantedSheets_, pictures given to setImage are found by imageFor, and
 * sheet text comes from styleSheets_. Relative addresses resolve against baseAddress_, which
 * set_base_url may move.
 */
#include "WebPageContainer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <pango/pangocairo.h>

#include "Foundation/NSURL.h"
#include "PageStyleSheets.h"
#include "UIKit/PangoTextMeasurer.h"
#include "UIKit/UIFont.h"
#include "UIKit/UIImage.h"
#include "UIKit/WebPageStyleSheets.h"
#include "WebPageGradient.h"

// A font the engine holds by handle. It owns Pango's description and frees it on destruction, and
// it keeps the engine's decoration bits and the pixel size in use.
struct WebPageContainer::Font {
    PangoFontDescription* description = nullptr;
    unsigned int decoration = litehtml::font_decoration_none;
    int size = 0;
    ~Font() { pango_font_description_free(description); }
};

namespace {

// In pixels: the size given to a font requested with no size, and the engine's default.
constexpr int kDefaultFontSize = 16;

// Cairo takes colour components from 0 to 1, so each 0–255 channel is divided by 255; an alpha of
// 128 gives about 0.5.
void setWebColor(cairo_t* cr, const litehtml::web_color& color) {
    cairo_set_source_rgba(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0);
}

// The first family the page names that fontconfig knows is used; every family falls back to the app's.
std::string familiesFor(const char* faceName) {
    // Quotes are removed so that a CSS list such as `"Noto Sans", serif` becomes a Pango family
    // list. The system family goes last, or is used alone when no face is named.
    std::string families = faceName != nullptr ? faceName : "";
    std::erase(families, '"');
    std::erase(families, '\'');
    return families.empty() ? std::string(UIFont::kSystemFamily) : families + "," + UIFont::kSystemFamily;
}

// Returns a new layout that the caller owns and must release with g_object_unref; -1 means the
// text ends at its NUL.
PangoLayout* layoutWithText(PangoContext* context, const PangoFontDescription* description, const char* text) {
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, text, -1);
    return layout;
}

std::string originOf(const NSURL& url) {
    std::string origin = url.scheme() + "://" + url.host();
    if (url.port()) origin += ":" + std::to_string(*url.port());
    return origin;
}

// Only adds the box to the current path; callers clip or fill it.
void rectanglePath(cairo_t* cr, const litehtml::position& box) {
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
}

// Pango's default font map is one per thread, and what measures with it must stay on that thread.
class ThreadMeasuringContext {
public:
    // Measures through the thread's default Pango Cairo font map, using a context from
    // createMeasuringContext. The reference is released when the thread ends.
    ThreadMeasuringContext() : context_(createMeasuringContext(pango_cairo_font_map_get_default())) {}
    ~ThreadMeasuringContext() { g_object_unref(context_); }
    ThreadMeasuringContext(const ThreadMeasuringContext&) = delete;
    ThreadMeasuringContext& operator=(const ThreadMeasuringContext&) = delete;
    PangoContext* get() const { return context_; }

private:
    PangoContext* context_;
};

// Each thread makes its own context on first use, so no Pango context is shared between threads.
PangoContext* measuringContext() {
    thread_local ThreadMeasuringContext context;
    return context.get();
}

// Removes one pair of matching outer quotes, so `"a.css"` becomes a.css; a lone or mismatched
// quote is kept.
std::string unquoted(const std::string& text) {
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        return text.substr(1, text.size() - 2);
    return text;
}

}  // namespace

WebPageContainer::WebPageContainer() = default;

WebPageContainer::~WebPageContainer() = default;

// Trims whitespace and returns the reference unchanged when it already parses as a URL. Otherwise
// it needs a base with an authority and resolves by the reference's first characters: `//` takes
// the base's scheme, `/` the base's origin, `#` replaces the base from its first '#', `?` replaces
// it from its first '?', and anything else goes into the folder of the base's path. Example:
// `img/a.png` against the path `/docs/page.html` gives origin + `/docs/img/a.png`. Dot segments
// are not folded, and an empty result means the reference did not resolve.
std::string WebPageContainer::resolveAddress(const std::string& reference, const std::string& base) {
    std::string trimmed = reference;
    while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back()))) trimmed.pop_back();
    // Removes leading whitespace; min keeps the count in range when nothing but spaces remain.
    trimmed.erase(0, std::min(trimmed.size(), trimmed.find_first_not_of(" \t\r\n")));
    if (trimmed.empty()) return "";
    if (NSURL::URLWithString(trimmed)) return trimmed;
    auto baseURL = NSURL::URLWithString(base);
    if (!baseURL || !baseURL->hasAuthority()) return "";
    std::string resolved;
    if (trimmed.rfind("//", 0) == 0) {
        resolved = baseURL->scheme() + ":" + trimmed;
    } else if (trimmed.front() == '/') {
        resolved = originOf(*baseURL) + trimmed;
    } else if (trimmed.front() == '#' || trimmed.front() == '?') {
        std::string withoutFragment = base.substr(0, base.find(trimmed.front() == '#' ? '#' : '?'));
        resolved = withoutFragment + trimmed;
    } else {
        std::string path = baseURL->encodedPath();
        // The folder is the path up to and including its last '/'; a path with no '/' becomes '/'.
        std::string folder = path.substr(0, path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
        if (folder.empty()) folder = "/";
        resolved = originOf(*baseURL) + folder + trimmed;
    }
    // The joined text must parse as a URL itself, or the result is empty.
    return NSURL::URLWithString(resolved) ? resolved : "";
}

// A null picture is ignored. A second picture for the same address replaces the first.
void WebPageContainer::setImage(const std::string& absoluteAddress, std::shared_ptr<UIImage> image) {
    if (image) images_[absoluteAddress] = std::move(image);
}

// Builds a Pango description from the engine's request and, when `fm` is given, fills in the
// metrics Pango reports, rounded up to whole pixels. The weight is clamped to 100–1000 and cast
// straight to PangoWeight, since both use the numeric CSS scale. x_height is taken as half the
// size and at least 1, so a 16px font gets 8. Each call returns a fresh handle from the counter.
litehtml::uint_ptr WebPageContainer::create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                                 litehtml::font_style italic, unsigned int decoration,
                                                 litehtml::font_metrics* fm) {
    auto font = std::make_unique<Font>();
    font->description = pango_font_description_new();
    font->size = size > 0 ? size : kDefaultFontSize;
    font->decoration = decoration;
    pango_font_description_set_family(font->description, familiesFor(faceName).c_str());
    pango_font_description_set_weight(font->description, static_cast<PangoWeight>(std::clamp(weight, 100, 1000)));
    pango_font_description_set_style(font->description,
                                     italic == litehtml::fontStyleItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // An absolute size is in Pango units of device pixels, so 16px becomes 16 * PANGO_SCALE.
    pango_font_description_set_absolute_size(font->description, font->size * PANGO_SCALE);
    if (fm != nullptr) {
        PangoFontMetrics* metrics = pango_context_get_metrics(measuringContext(), font->description, nullptr);
        fm->ascent = static_cast<int>(std::ceil(pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE)));
        fm->descent = static_cast<int>(std::ceil(pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE)));
        fm->height = fm->ascent + fm->descent;
        fm->x_height = std::max(1, font->size / 2);
        fm->draw_spaces = italic == litehtml::fontStyleItalic || decoration != litehtml::font_decoration_none;
        pango_font_metrics_unref(metrics);
    }
    litehtml::uint_ptr handle = ++lastFont_;
    fonts_[handle] = std::move(font);
    return handle;
}

// Erasing frees the description through ~Font; an unknown handle is ignored.
void WebPageContainer::delete_font(litehtml::uint_ptr hFont) { fonts_.erase(hFont); }

WebPageContainer::Font* WebPageContainer::fontOf(litehtml::uint_ptr handle) const {
    auto found = fonts_.find(handle);
    return found != fonts_.end() ? found->second.get() : nullptr;
}

// The logical width of the laid-out text, rounded up to whole pixels. An unknown font, null text
// or empty text measures 0.
int WebPageContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) {
    Font* font = fontOf(hFont);
    if (font == nullptr || text == nullptr || *text == '\0') return 0;
    PangoLayout* layout = layoutWithText(measuringContext(), font->description, text);
    PangoRectangle logical{};
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return static_cast<int>(std::ceil(logical.width / double(PANGO_SCALE)));
}

// Lays out the text with the font's decorations as Pango attributes and draws it with its top-left
// at `pos`, inside the pushed clips. Save and restore keep the clips and colour from reaching
// later draws.
void WebPageContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                                 litehtml::web_color color, const litehtml::position& pos) {
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    Font* font = fontOf(hFont);
    if (cr == nullptr || font == nullptr || text == nullptr) return;
    PangoLayout* layout = layoutWithText(measuringContext(), font->description, text);
    PangoAttrList* attributes = pango_attr_list_new();
    if (font->decoration & litehtml::font_decoration_underline)
        pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font->decoration & litehtml::font_decoration_linethrough)
        pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
    if (font->decoration & litehtml::font_decoration_overline)
        pango_attr_list_insert(attributes, pango_attr_overline_new(PANGO_OVERLINE_SINGLE));
    pango_layout_set_attributes(layout, attributes);
    // The layout keeps its own reference to the list, so this one can be released.
    pango_attr_list_unref(attributes);
    cairo_save(cr);
    applyClips(cr);
    setWebColor(cr, color);
    cairo_move_to(cr, pos.x, pos.y);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
}

// At 96 pixels and 72 points to the inch, 12pt becomes 16px.
int WebPageContainer::pt_to_px(int pt) const { return static_cast<int>(std::lround(pt * 96.0 / 72.0)); }

int WebPageContainer::get_default_font_size() const { return kDefaultFontSize; }

const litehtml::tchar_t* WebPageContainer::get_default_font_name() const { return UIFont::kSystemFamily; }

// Bullets are drawn inside the marker box. A circle is a 1px ring inset by half a pixel so the
// stroke stays in the box, a disc is a filled circle, and a square is the filled box. Every other
// kind prints its index and a '.'. Nothing is drawn for none or for an unknown font.
void WebPageContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    if (cr == nullptr) return;
    const litehtml::position& box = marker.pos;
    cairo_save(cr);
    applyClips(cr);
    setWebColor(cr, marker.color);
    switch (marker.marker_type) {
        case litehtml::list_style_type_none: break;
        case litehtml::list_style_type_circle:
            cairo_new_path(cr);
            cairo_arc(cr, box.x + box.width / 2.0, box.y + box.height / 2.0, box.width / 2.0 - 0.5, 0, 2 * M_PI);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            break;
        case litehtml::list_style_type_square:
            rectanglePath(cr, box);
            cairo_fill(cr);
            break;
        case litehtml::list_style_type_disc:
            cairo_new_path(cr);
            cairo_arc(cr, box.x + box.width / 2.0, box.y + box.height / 2.0, box.width / 2.0, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
        default: {
            // Numbered kinds: the number, ending just left of the marker's box.
            Font* font = fontOf(marker.font);
            if (font == nullptr) break;
            std::string number = std::to_string(marker.index) + ".";
            PangoLayout* layout = layoutWithText(measuringContext(), font->description, number.c_str());
            PangoRectangle logical{};
            pango_layout_get_pixel_extents(layout, nullptr, &logical);
            // The number's right edge sits on the box's right edge, and the number is centred
            // vertically: a 14px-wide number in a box at x 30, width 8, starts at x 24.
            cairo_move_to(cr, box.x + box.width - logical.width, box.y + box.height / 2.0 - logical.height / 2.0);
            pango_cairo_show_layout(cr, layout);
            g_object_unref(layout);
            break;
        }
    }
    cairo_restore(cr);
}

// Resolves the source against the engine's base, or against baseAddress_ when that is empty, and
// queues each address once in requested_. asked_ remembers every address ever queued, so a
// repeated ask is dropped, and a source that does not resolve is dropped too.
void WebPageContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) {
    std::string address =
        resolveAddress(src != nullptr ? src : "", baseurl != nullptr && *baseurl != '\0' ? baseurl : baseAddress_);
    if (address.empty() || !asked_.insert(address).second) return;
    requested_.push_back(address);
}

// Resolves exactly as load_image does, so the key matches the address a picture was stored under.
// Gives null until setImage has stored a picture for it.
std::shared_ptr<UIImage> WebPageContainer::imageFor(const char* src, const char* baseurl) const {
    std::string address =
        resolveAddress(src != nullptr ? src : "", baseurl != nullptr && *baseurl != '\0' ? baseurl : baseAddress_);
    auto found = images_.find(address);
    return found != images_.end() ? found->second : nullptr;
}

// 0×0 until the picture is there; after that its size, rounded to whole pixels.
void WebPageContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                                      litehtml::size& sz) {
    auto image = imageFor(src, baseurl);
    sz.width = image ? static_cast<int>(std::lround(image->size().width)) : 0;
    sz.height = image ? static_cast<int>(std::lround(image->size().height)) : 0;
}

// A colour the engine cannot name: a gradient, which it would paint black, is painted in its stops' mean colour.
litehtml::tstring WebPageContainer::resolve_color(const litehtml::tstring& color) const {
    // Empty when WebPageGradient finds no mean colour in the text.
    return WebPageGradient::meanColour(color).value_or("");
}

// Clips to the clip box on top of the pushed clips, paints the colour unless it is fully
// transparent, then draws the picture if one is named and has been stored.
void WebPageContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    if (cr == nullptr) return;
    cairo_save(cr);
    applyClips(cr);
    rectanglePath(cr, bg.clip_box);
    cairo_clip(cr);
    if (bg.color.alpha > 0) {
        setWebColor(cr, bg.color);
        cairo_paint(cr);
    }
    if (!bg.image.empty()) {
        if (auto image = imageFor(bg.image.c_str(), bg.baseurl.c_str())) drawImage(cr, *image, bg);
    }
    cairo_restore(cr);
}

// The picture at its position and size, repeated as the background asks.
void WebPageContainer::drawImage(cairo_t* cr, const UIImage& image, const litehtml::background_paint& bg) const {
    // A picture or target size of zero in either direction draws nothing, which also keeps the
    // scale below from dividing by zero.
    if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0 || bg.image_size.width <= 0 || bg.image_size.height <= 0)
        return;
    // Wraps the picture's pixel buffer, without copying it, as an ARGB32 surface with 4 bytes per
    // pixel. The surface is destroyed before returning, while the picture still holds the pixels.
    auto* pixels = reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(image.pixels().data()));
    cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, image.pixelWidth(),
                                                                   image.pixelHeight(), image.pixelWidth() * 4);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_matrix_t matrix;
    // The pattern matrix maps user space to picture pixels: it moves the origin to the image's
    // position, then scales by pixels per target unit. Example: a 200px-wide picture drawn 100
    // wide at x 50 maps x 60 to pixel 20.
    cairo_matrix_init_scale(&matrix, image.pixelWidth() / double(bg.image_size.width),
                            image.pixelHeight() / double(bg.image_size.height));
    cairo_matrix_translate(&matrix, -bg.position_x, -bg.position_y);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    double width = bg.image_size.width, height = bg.image_size.height;
    const litehtml::position& clip = bg.clip_box;
    // No-repeat fills only the picture's own rectangle. Repeat-x and repeat-y tile along one axis
    // across the clip box, and repeat tiles the whole clip box. Without an extend the pattern
    // shows nothing outside the picture.
    switch (bg.repeat) {
        case litehtml::background_repeat_no_repeat:
            cairo_rectangle(cr, bg.position_x, bg.position_y, width, height);
            break;
        case litehtml::background_repeat_repeat_x:
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
            cairo_rectangle(cr, clip.x, bg.position_y, clip.width, height);
            break;
        case litehtml::background_repeat_repeat_y:
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
            cairo_rectangle(cr, bg.position_x, clip.y, width, clip.height);
            break;
        case litehtml::background_repeat_repeat:
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
            rectanglePath(cr, clip);
            break;
    }
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(surface);
}

// Each visible side is filled as a solid strip, as thick as its width, along the edge of the box
// in its own colour. The top and bottom strips span the full width, so they overlap the left and
// right strips at the corners.
void WebPageContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                    const litehtml::position& draw_pos, bool) {
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    if (cr == nullptr) return;
    auto visible = [](const litehtml::border& side) {
        return side.width > 0 && side.style != litehtml::border_style_none &&
               side.style != litehtml::border_style_hidden && side.color.alpha > 0;
    };
    const litehtml::position& box = draw_pos;
    struct Side {
        const litehtml::border& border;
        litehtml::position strip;
    };
    // Example: for a box at (10, 10), 100×50, with a 2px bottom border, the bottom strip is (10,
    // 58), 100×2.
    const Side sides[] = {
        {borders.top, {box.x, box.y, box.width, borders.top.width}},
        {borders.bottom, {box.x, box.bottom() - borders.bottom.width, box.width, borders.bottom.width}},
        {borders.left, {box.x, box.y, borders.left.width, box.height}},
        {borders.right, {box.right() - borders.right.width, box.y, borders.right.width, box.height}},
    };
    cairo_save(cr);
    applyClips(cr);
    for (const Side& side : sides) {
        if (!visible(side.border)) continue;
        setWebColor(cr, side.border.color);
        rectanglePath(cr, side.strip);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// The page's title is not used.
void WebPageContainer::set_caption(const litehtml::tchar_t*) {}

// Resolved against the current base; a base that does not resolve leaves baseAddress_ unchanged.
void WebPageContainer::set_base_url(const litehtml::tchar_t* base_url) {
    std::string resolved = resolveAddress(base_url != nullptr ? base_url : "", baseAddress_);
    if (!resolved.empty()) baseAddress_ = resolved;
}

// Changes case byte by byte. Capitalize raises only the first byte of the text, not the first of
// each word.
void WebPageContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    if (tt == litehtml::text_transform_uppercase) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    } else if (tt == litehtml::text_transform_lowercase) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    } else if (tt == litehtml::text_transform_capitalize && !text.empty()) {
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    }
}

// litehtml asks for a <link>'s sheet with an empty base, and for an @import with the base of the sheet that holds it:
// the importing sheet's own address, or empty for the page's <style>. An @import "address" comes with its quotes.
void WebPageContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) {
    // The text starts empty, so every early return gives the engine no sheet.
    text.clear();
    const std::string parent = baseurl;
    auto parentPlace = sheetPlaces_.find(parent);
    // A sheet named by the page has depth 0, and an import under a known sheet is one deeper. Past
    // kMaximumDepth nothing is loaded.
    const int depth = parentPlace != sheetPlaces_.end() ? parentPlace->second.depth + 1 : 0;
    if (depth > WebPageStyleSheets::kMaximumDepth) return;
    const std::string address = resolveAddress(unquoted(url), parent.empty() ? baseAddress_ : parent);
    // Only http and https sheets are loaded; every other scheme is dropped.
    if (!address.starts_with("http://") && !address.starts_with("https://")) return;
    // A sheet that imports itself, or one already above it in its own import chain, is refused. So
    // is a new address once the count of named sheets is full.
    if (address == parent || importedBy(parent, address) || !nameStyleSheet(address)) return;
    // The place is recorded before the text is handed over, so the sheet's own imports find their
    // parent and depth.
    sheetPlaces_[address] = SheetPlace{parent, depth};
    const std::string* came = styleSheets_ != nullptr ? styleSheets_->textOf(address) : nullptr;
    // Text that has come is handed over with baseurl set to the sheet's address, so its imports
    // resolve against it and are recorded under it.
    if (came != nullptr) {
        text = *came;
        baseurl = address;
    } else if (styleSheets_ != nullptr && !styleSheets_->settled(address) &&
               std::find(wantedSheets_.begin(), wantedSheets_.end(), address) == wantedSheets_.end()) {
        wantedSheets_.push_back(address);
    }
}

// Whether `sheet` is among the sheets that (in turn) import `address`.
bool WebPageContainer::importedBy(const std::string& address, const std::string& sheet) const {
    // Follows parent links up from `address` for at most kMaximumDepth + 1 steps, and stops at an
    // address with no recorded place or at an empty parent.
    std::string at = address;
    for (int step = 0; step <= WebPageStyleSheets::kMaximumDepth && !at.empty(); ++step) {
        auto place = sheetPlaces_.find(at);
        if (place == sheetPlaces_.end()) return false;
        at = place->second.parent;
        if (at == sheet) return true;
    }
    return false;
}

// A page names at most the app's count of sheets; one named before is named again freely.
bool WebPageContainer::nameStyleSheet(const std::string& address) {
    return sheetPlaces_.contains(address) || sheetPlaces_.size() < WebPageStyleSheets::kMaximumSheets;
}

// Only the rectangle is kept; the radii and both flags are ignored, so every clip is a plain
// rectangle.
void WebPageContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) {
    clips_.push_back(pos);
}

void WebPageContainer::del_clip() {
    if (!clips_.empty()) clips_.pop_back();
}

// Each pushed clip is intersected in turn, so drawing is confined to all of them at once. Callers
// wrap this in cairo_save and cairo_restore so the clips do not outlast the draw.
void WebPageContainer::applyClips(cairo_t* cr) const {
    for (const auto& clip : clips_) {
        rectanglePath(cr, clip);
        cairo_clip(cr);
    }
}

// The viewport's size, truncated to whole pixels, at the origin.
void WebPageContainer::get_client_rect(litehtml::position& client) const {
    client = litehtml::position(0, 0, static_cast<int>(viewport_.width), static_cast<int>(viewport_.height));
}

std::shared_ptr<litehtml::element> WebPageContainer::create_element(const litehtml::tchar_t*,
                                                                    const litehtml::string_map&,
                                                                    const std::shared_ptr<litehtml::document>&) {
    return nullptr;  // the engine's own elements
}

// Reports a screen the size of the client rect as both viewport and device, with 8 bits per colour
// component, 256 palette entries and 96 dpi.
void WebPageContainer::get_media_features(litehtml::media_features& media) const {
    litehtml::position client;
    get_client_rect(client);
    media.type = litehtml::media_type_screen;
    media.width = media.device_width = client.width;
    media.height = media.device_height = client.height;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
}

// Reports Chinese, zh-CN, for every page.
void WebPageContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
    language = "zh";
    culture = "zh-CN";
}
