#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "BandMemory.h"
#include "CGGeometry.h"
#include "PageMessage.h"

typedef struct _cairo cairo_t;

// The drawn parts of a web page in the app: bands as wide as the page, drawn by its page process into shared memory
// at the pixels the screen shows them at. Drawing the page is copying the bands that have come; a part not drawn
// yet stays white. After a new layout (a picture came, a new width) the bands drawn before stay until the new
// ones cover them. The bands kept share kBudgetBytes: past it, those farthest from what was last drawn are let go
// (an earlier layout's first, never one that shows), and a band of the current layout let go is asked for again when
// it is in view.
//
//     bands.setGeometry({generation, bandHeight, pixelScale, pixelWidth, pageHeight});
//     for (int index : bands.missing(area, 4)) process->send(*bands.request(index));
//     ... bands.arrived(generation, index, drawn, false) when the answer comes; bands.draw(cr, area)
//
// A new page's first screen can be asked for with its load, before its layout is known (requestAhead): those
// bands count once the page's first layout has the geometry they were asked at (adoptAhead), and are dropped
// otherwise. Their answers say they were asked ahead, so that one never stands for a band asked later.
class WebPageBands {
public:
    // The memory of the bands kept, drawn or being drawn. The bands in view and one on either side are asked for
    // when they fit it; those in view are kept even past it.
    static constexpr size_t kBudgetBytes = size_t{64} * 1024 * 1024;

    struct Geometry {
        uint64_t generation = 0;  // of the layout
        double bandHeight = 0;    // page points
        double pixelScale = 0;    // pixels per page point
        int pixelWidth = 0;
        double pageHeight = 0;
        bool operator==(const Geometry&) const = default;
        // The height of a band in pixels.
        int pixelHeight() const;
    };

    // A new page: nothing drawn is kept (bands asked ahead stay for adoptAhead).
    void reset();
    // The bands of `area` at `expected` (its generation and page height unknown yet), at most `asked`, asked
    // before the layout, in `memory` made ready for them where it has their size; the bands asked ahead before them
    // are dropped.
    std::vector<PageMessage> requestAhead(const Geometry& expected, CGRect area, size_t asked,
                                          std::vector<BandMemory> memory = {});
    // After a new page's first layout: the bands asked ahead become the current layout's when their geometry is
    // the layout's (and they lie on the page); else they are dropped.
    void adoptAhead();
    // The page's process is gone: the bands asked with its load are dropped.
    void dropAhead();
    void setGeometry(const Geometry& geometry);
    // Bands of the current layout within `area` (and one on either side) neither drawn nor asked for, nearest to
    // the area first, so that at most `asked` are being drawn at once.
    std::vector<int> missing(CGRect area, size_t asked) const;
    // The request that has band `index` drawn; nothing when no memory for it could be made.
    std::optional<PageMessage> request(int index);
    // The answer to band `index`; `ahead` when it was asked with the load.
    void arrived(uint64_t generation, int index, bool drawn, bool ahead);
    void draw(cairo_t* cr, CGRect area);
    // Every band within `area` has come, of the current layout.
    bool covers(CGRect area) const;
    size_t askedCount() const { return asked_; }
    // The memory of the bands kept (asked with the load included).
    size_t heldBytes() const;

private:
    struct Band {
        uint64_t generation = 0;
        double top = 0;
        double height = 0;
        double pixelScale = 0;
        bool drawn = false;
        bool ahead = false;  // asked with the page's load
        BandMemory pixels;
    };

    // A band of `geometry` at `index` and the request that has it drawn.
    // With `memory` when it is not empty, else memory taken for it.
    static std::optional<std::pair<Band, PageMessage>> make(const Geometry& geometry, int index,
                                                            BandMemory memory = {});
    bool sameDrawing(const Geometry& geometry) const;

    std::pair<int, int> indexesOf(CGRect area) const;
    size_t bandBytes() const;
    void drawBand(cairo_t* cr, const Band& band) const;
    void keepNearest(CGRect area);

    Geometry geometry_;
    std::map<int, Band> current_;  // by index, of the current geometry
    std::vector<Band> earlier_;    // drawn for an earlier layout
    Geometry aheadGeometry_;
    std::map<int, Band> ahead_;      // asked with the load, not adopted yet
    std::map<int, Band> unadopted_;  // asked with the load and not adopted, until answered
    size_t asked_ = 0;
    CGRect lastArea_ = CGRectZero;
};
