#pragma once
#include <optional>
#include <vector>

#include "CGGeometry.h"
#include "PageMessage.h"

// How far the shown page is ahead of the browser's latest frame. The browser takes a scroll step to the screen in
// about a tenth of a second; meanwhile the view moves the latest frame by the step itself, and each frame that comes
// with the page moved takes back as much of that lead. The view does so only where the page's layout (WebLayout,
// measured by the page process) says where the step goes: the page itself, not an inner scroll box under the point,
// within how far the page scrolls. Fixed boxes stay in place; a page with sticky boxes, or zoomed in with fixed
// ones, is left to the browser. A lead no frame took back within kWaitSeconds (a page that kept the wheel for
// itself) is dropped.
class WebPageLead {
public:
    static constexpr double kWaitSeconds = 0.35;

    // The page as a frame shows it: its scroll (CSS px) and scale.
    struct Frame {
        CGPoint scroll = CGPointZero;
        double scale = 1;
    };

    // The page's layout from a WebLayout header (one that is not whole forgets it).
    void takeLayout(const JSON& header);
    // Another page: no layout, no lead.
    void forget();
    // A scroll step of `delta` points over `point` of the view, the page at `frame`, at `now` (seconds): true when
    // the shown page moved.
    bool step(CGPoint point, CGPoint delta, const Frame& frame, double now);
    // A frame came: true when the lead changed.
    bool frameCame(const Frame& before, const Frame& after, double now);
    // Drops the lead (a zoom step, or no frame took it back within kWaitSeconds of `now`): true when there was one.
    bool drop();
    bool dropIfStale(double now);

    // Whether the page's layout is known.
    bool hasLayout() const { return layout_.has_value(); }
    // Points the shown page is ahead of the frame: the frame is drawn moved by minus this.
    CGPoint lead() const { return lead_; }
    // Where the page's fixed boxes are on the view (drawn where the frame has them).
    const std::vector<CGRect>& fixedBoxes() const;

private:
    struct Layout {
        Frame at;  // the page when it was measured
        CGSize content = CGSizeZero;
        CGSize view = CGSizeZero;  // the visual viewport, CSS px
        bool zoomed = false;
        bool sticky = false;
        std::vector<CGRect> boxes;
        std::vector<CGRect> fixed;
    };
    bool leads(CGPoint point, const Frame& frame) const;

    std::optional<Layout> layout_;
    CGPoint lead_ = CGPointZero;
    double movedAt_ = 0;
};
