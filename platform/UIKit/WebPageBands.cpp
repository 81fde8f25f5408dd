/*
 * Keeps a web page's drawn bands, decides which ones to ask its page process for, trims them to a
 * memory budget and paints them. Band i covers page points from i*bandHeight downward, and
 * current_ holds the current layout's bands by index. earlier_ holds bands drawn under an earlier
 * layout, while ahead_ and unadopted_ hold bands asked for with the load before any layout.
 * missing and request ask for bands and count them in asked_, and arrived marks a band drawn or
 * forgets it. After a new layout or a drawn answer, keepNearest lets bands go until the budget
 * holds. draw paints white, then the earlier bands, then the current ones over them.
 */
#include "WebPageBands.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <utility>

namespace {

// Half-open test: a band at top 0 with height 100 does not overlap an area starting at y 100.
bool overlaps(double top, double height, CGRect area) {
    return top < CGRectGetMaxY(area) && top + height > CGRectGetMinY(area);
}

}  // namespace

// Rounded up: a bandHeight of 256 at scale 1.3 gives 332.8, so 333 pixels.
int WebPageBands::Geometry::pixelHeight() const { return static_cast<int>(std::ceil(bandHeight * pixelScale)); }

void WebPageBands::reset() {
    current_.clear();
    earlier_.clear();
    asked_ = 0;
    geometry_ = Geometry();
}

void WebPageBands::setGeometry(const Geometry& geometry) {
    // The same geometry again keeps every asked band and its count.
    if (geometry == geometry_) return;
    for (auto& [index, band] : current_) {
        // The old layout's drawn bands stay visible until new ones cover them. Undrawn ones are
        // dropped, so their answers find no band.
        if (band.drawn) earlier_.push_back(std::move(band));
    }
    current_.clear();
    asked_ = 0;
    geometry_ = geometry;
    keepNearest(lastArea_);
}

size_t WebPageBands::bandBytes() const {
    // Four bytes per pixel; negative sizes count as zero. For example, 1170 × 384 pixels gives
    // 1,797,120 bytes.
    return size_t(std::max(0, geometry_.pixelWidth)) * size_t(std::max(0, geometry_.pixelHeight())) * 4;
}

size_t WebPageBands::heldBytes() const {
    size_t bytes = 0;
    const auto add = [&bytes](const Band& band) { bytes += band.pixels ? band.pixels->bytes() : 0; };
    for (const Band& band : earlier_) add(band);
    // Bands asked with the load count against the budget as well.
    for (const auto* bands : {&current_, &ahead_, &unadopted_}) {
        for (const auto& [index, band] : *bands) add(band);
    }
    return bytes;
}

std::pair<int, int> WebPageBands::indexesOf(CGRect area) const {
    // An empty range (first > last) while no geometry is set.
    if (geometry_.bandHeight <= 0 || geometry_.pageHeight <= 0) return {0, -1};
    // pageHeight 1000 and bandHeight 256 give ceil(3.9) - 1 = 3 as the last band.
    const int last = static_cast<int>(std::ceil(geometry_.pageHeight / geometry_.bandHeight)) - 1;
    const int first = static_cast<int>(std::floor(CGRectGetMinY(area) / geometry_.bandHeight));
    // The floor of the bottom includes a band the area only touches: area 100..512 at height 256
    // gives bands 0 to 2.
    const int end = static_cast<int>(std::floor(CGRectGetMaxY(area) / geometry_.bandHeight));
    return {std::max(0, first), std::min(last, end)};
}

std::vector<int> WebPageBands::missing(CGRect area, size_t asked) const {
    std::vector<int> indexes;
    auto [first, last] = indexesOf(area);
    if (first > last) return indexes;
    for (int index = first; index <= last; ++index) {
        if (!current_.contains(index)) indexes.push_back(index);
    }
    // One band on either side, after the visible ones, when they all fit the budget (else the ones farthest from
    // the view, the side bands, would be let go as they come and asked for again).
    const bool sidesFit = size_t(last - first + 3) * bandBytes() <= kBudgetBytes;
    for (int index : {first - 1, last + 1}) {
        if (sidesFit && index >= 0 && index <= indexesOf(CGRectMake(0, 0, 1, geometry_.pageHeight)).second &&
            !current_.contains(index))
            indexes.push_back(index);
    }
    // Order is visible bands top to bottom, then the one above, then the one below. With asked 4
    // and three already out, only the first is returned.
    const size_t room = asked > asked_ ? asked - asked_ : 0;
    if (indexes.size() > room) indexes.resize(room);
    return indexes;
}

std::optional<std::pair<WebPageBands::Band, PageMessage>> WebPageBands::make(const Geometry& geometry, int index,
                                                                             BandMemory memory) {
    const int pixelHeight = geometry.pixelHeight();
    // Given memory is used as it is, with its size unchecked here; a failure to take new memory
    // yields nothing.
    BandMemory pixels = memory ? std::move(memory) : BandMemory::take(geometry.pixelWidth, pixelHeight);
    if (!pixels) return std::nullopt;
    PageMessage message(PageMessageKind::WebDraw);
    message.header["generation"] = geometry.generation;
    message.header["index"] = index;
    message.header["top"] = index * geometry.bandHeight;
    message.header["pixelScale"] = geometry.pixelScale;
    // The header carries the memory's own size, which can differ from the geometry when memory is
    // passed in.
    message.header["pixelWidth"] = pixels->width();
    message.header["pixelHeight"] = pixels->height();
    message.descriptors.push_back(pixels->descriptor());
    Band band;
    band.generation = geometry.generation;
    band.top = index * geometry.bandHeight;
    // Derived from the rounded pixel height: 333 / 1.3 ≈ 256.15 points, so neighbouring bands
    // overlap slightly.
    band.height = pixelHeight / geometry.pixelScale;
    band.pixelScale = geometry.pixelScale;
    band.pixels = std::move(pixels);
    return std::make_pair(std::move(band), std::move(message));
}

std::optional<PageMessage> WebPageBands::request(int index) {
    auto made = make(geometry_, index);
    if (!made) return std::nullopt;
    // Stored before its answer, so missing no longer lists it; any band already at the index is
    // replaced.
    current_[index] = std::move(made->first);
    ++asked_;
    return std::move(made->second);
}

std::vector<PageMessage> WebPageBands::requestAhead(const Geometry& expected, CGRect area, size_t asked,
                                                    std::vector<BandMemory> memory) {
    const int pixelHeight = expected.pixelHeight();
    // Ready buffers of another size are discarded rather than used.
    std::erase_if(memory, [&](const BandMemory& buffer) {
        return buffer->width() != expected.pixelWidth || buffer->height() != pixelHeight;
    });
    ahead_.clear();
    aheadGeometry_ = expected;
    std::vector<PageMessage> requests;
    if (expected.bandHeight <= 0) return requests;
    // A negative top is clamped to band 0. The bottom uses ceil - 1, so area 0..512 at 256 asks
    // bands 0 and 1 only.
    const int first = static_cast<int>(std::floor(std::max(0.0, CGRectGetMinY(area)) / expected.bandHeight));
    const int last = static_cast<int>(std::ceil(CGRectGetMaxY(area) / expected.bandHeight)) - 1;
    for (int index = first; index <= last && requests.size() < asked; ++index) {
        BandMemory ready;
        if (!memory.empty()) {
            ready = std::move(memory.back());
            memory.pop_back();
        }
        auto made = make(expected, index, std::move(ready));
        // A failure to get memory ends the asking; the bands made so far are still sent.
        if (!made) break;
        made->first.ahead = true;
        made->second.header["ahead"] = true;
        ahead_[index] = std::move(made->first);
        requests.push_back(std::move(made->second));
    }
    return requests;
}

bool WebPageBands::sameDrawing(const Geometry& geometry) const {
    // Generation and page height are not compared, since an ahead geometry does not know them yet.
    return geometry.bandHeight == geometry_.bandHeight && geometry.pixelScale == geometry_.pixelScale &&
           geometry.pixelWidth == geometry_.pixelWidth;
}

// The bands not adopted wait for their answers, after which their memory is kept for others.
void WebPageBands::adoptAhead() {
    // Every ahead band moves to unadopted_ first; with another drawing they all stay there until
    // their answers come.
    unadopted_ = std::exchange(ahead_, {});
    if (!sameDrawing(aheadGeometry_)) return;
    const int lastOnPage = indexesOf(CGRectMake(0, 0, 1, geometry_.pageHeight)).second;
    for (auto it = unadopted_.begin(); it != unadopted_.end();) {
        // Bands past the page's end, or at an index the layout already has, stay unadopted.
        if (it->first > lastOnPage || current_.contains(it->first)) {
            ++it;
            continue;
        }
        // Renumbered to the current layout and counted as asked, as if request had made it.
        it->second.generation = geometry_.generation;
        current_[it->first] = std::move(it->second);
        ++asked_;
        it = unadopted_.erase(it);
    }
}

void WebPageBands::dropAhead() {
    ahead_.clear();
    unadopted_.clear();
}

void WebPageBands::arrived(uint64_t generation, int index, bool drawn, bool ahead) {
    // An ahead answer for an unadopted band only calls answered() on its memory and forgets the
    // band, drawn or not.
    if (auto unadopted = unadopted_.find(index); ahead && unadopted != unadopted_.end()) {
        unadopted->second.pixels.answered();
        unadopted_.erase(unadopted);
        return;
    }
    if (generation != geometry_.generation) return;
    auto found = current_.find(index);
    // Ignored when there is no band, a duplicate answer or a mismatched ahead flag, so an ahead
    // answer never completes a band asked later.
    if (found == current_.end() || found->second.drawn || found->second.ahead != ahead) return;
    found->second.pixels.answered();
    // Guarded because setGeometry may have reset the count to zero while answers were still out.
    if (asked_ > 0) --asked_;
    if (!drawn) {
        current_.erase(found);  // asked again when it is drawn next
        return;
    }
    Band& band = found->second;
    band.drawn = true;
    band.pixels->makeResident();
    // Earlier bands lying within the new band's span are dropped, with one point of slack for
    // rounding: an old band of top 256 and height 255.9 goes under a new one of top 256 and height
    // 256.15.
    std::erase_if(earlier_, [&](const Band& old) {
        return old.top >= band.top && old.top + old.height <= band.top + band.height + 1;
    });
    keepNearest(lastArea_);
}

// Past the budget, the drawn bands farthest from the area go first, earlier layouts' before the current one's; a band
// in the area stays.
void WebPageBands::keepNearest(CGRect area) {
    // Distance is from a band's centre to the area's middle: area 0..800 and a band at 1024 with
    // height 256 give 752.
    const double middle = CGRectGetMidY(area);
    const auto distance = [middle](const Band& band) { return std::abs(band.top + band.height / 2 - middle); };
    size_t held = heldBytes();
    const auto letGo = [&held](const Band& band) { held -= band.pixels ? band.pixels->bytes() : 0; };
    // Earlier layouts' bands go first, farthest first, even when they lie in the area.
    while (held > kBudgetBytes && !earlier_.empty()) {
        auto farthest = std::max_element(earlier_.begin(), earlier_.end(),
                                         [&](const Band& a, const Band& b) { return distance(a) < distance(b); });
        letGo(*farthest);
        earlier_.erase(farthest);
    }
    while (held > kBudgetBytes) {
        auto farthest = current_.end();
        for (auto it = current_.begin(); it != current_.end(); ++it) {
            const Band& band = it->second;
            if (band.drawn && !overlaps(band.top, band.height, area) &&
                (farthest == current_.end() || distance(band) > distance(farthest->second)))
                farthest = it;
        }
        // Only drawn bands outside the area may go. When none is left, the budget stays exceeded.
        if (farthest == current_.end()) break;
        letGo(farthest->second);
        current_.erase(farthest);
    }
}

// A band's edges fall on whole pixels of the target: two bands that meet share the row between them instead of each
// covering part of it (which lets the white beneath show through as a line), and a band's picture is extended past
// its edges (not faded into nothing) where the target's pixels sample it across them.
void WebPageBands::drawBand(cairo_t* cr, const Band& band) const {
    // The band's rectangle in page points; its width is its pixel width divided by its scale.
    double left = 0, top = band.top, right = band.pixels->width() / band.pixelScale, bottom = band.top + band.height;
    cairo_user_to_device(cr, &left, &top);
    cairo_user_to_device(cr, &right, &bottom);
    // Rounds to the nearest device pixel: 511.5 becomes 512 and 511.4 becomes 511.
    const auto onPixel = [](double device) { return std::floor(device + 0.5); };
    cairo_save(cr);
    cairo_matrix_t pageToDevice;
    cairo_get_matrix(cr, &pageToDevice);
    // The clip is set in device space so its edges sit exactly on pixels, and then the page
    // transform comes back.
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, onPixel(left), onPixel(top), onPixel(right) - onPixel(left), onPixel(bottom) - onPixel(top));
    cairo_clip(cr);
    cairo_set_matrix(cr, &pageToDevice);
    cairo_translate(cr, 0, band.top);
    // One band pixel maps to 1/pixelScale page points.
    cairo_scale(cr, 1 / band.pixelScale, 1 / band.pixelScale);
    cairo_set_source_surface(cr, band.pixels->surface(), 0, 0);
    // Pads with the edge pixels where filtering samples outside the surface.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
}

void WebPageBands::draw(cairo_t* cr, CGRect area) {
    // Kept for keepNearest, which trims around what was last drawn.
    lastArea_ = area;
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, area.origin.x, area.origin.y, area.size.width, area.size.height);
    cairo_fill(cr);
    cairo_restore(cr);
    // Earlier bands first, so that current bands paint over them where both exist.
    for (const Band& band : earlier_) {
        if (overlaps(band.top, band.height, area)) drawBand(cr, band);
    }
    for (const auto& [index, band] : current_) {
        if (band.drawn && overlaps(band.top, band.height, area)) drawBand(cr, band);
    }
}

bool WebPageBands::covers(CGRect area) const {
    // With no geometry set, the range is empty and the answer is true.
    auto [first, last] = indexesOf(area);
    for (int index = first; index <= last; ++index) {
        auto found = current_.find(index);
        if (found == current_.end() || !found->second.drawn) return false;
    }
    return true;
}
