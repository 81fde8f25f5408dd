#pragma once
#include <optional>
#include <vector>

#include "CGGeometry.h"
#include "PageMessage.h"

// How far the shown page is ahead of the browser's latest frame. The browser takes a scroll or zoom step to the
// screen in about a tenth of a second; meanwhile the view draws the latest frame where the step takes the page (its
// target: a scroll and a scale), and each frame that comes on the way takes the target closer, until a frame shows
// it. The view does so only where the page's layout (WebLayout, measured by the page process) says where the step
// goes: a scroll step over the page itself, not an inner scroll box under the point, within how far the page
// scrolls; a zoom step within the page's scale limits. While only scrolled, fixed boxes stay in place; a page with
// sticky boxes, or zoomed in with fixed ones, is scrolled by the browser alone. A target no frame came closer to
// within kWaitSeconds (a page that kept the wheel for itself) is dropped.
class WebPageLead {
public:
    static constexpr double kWaitSeconds = 0.35;

    // The page as a frame shows it: its scroll (CSS px) and scale.
    struct Frame {
        CGPoint scroll = CGPointZero;
        double scale = 1;
    };
    // How the latest frame is drawn: each of its points p at p * ratio + offset.
    struct Shift {
        double ratio = 1;
        CGPoint offset = CGPointZero;
        bool operator==(const Shift&) const = default;
    };

    // The page's layout from a WebLayout header (one that is not whole forgets it).
    void takeLayout(const JSON& header);
    // Another page: no layout, no lead.
    void forget();
    // A scroll step of `delta` points over `point` of the view, the page at `frame`, at `now` (seconds): true when
    // the shown page moved.
    bool step(CGPoint point, CGPoint delta, const Frame& frame, double now);
    // A zoom step by `factor` about `point`: true when the shown page zoomed.
    bool zoom(CGPoint point, double factor, const Frame& frame, double now);
    // A frame came: true when the shift changed.
    bool frameCame(const Frame& before, const Frame& after, double now);
    // Drops the lead (no frame came closer within kWaitSeconds of `now`): true when there was one.
    bool drop();
    bool dropIfStale(double now);

    // How far the page zooms, when its viewport lets it zoom at all.
    struct ScaleLimits {
        double minimum = 1, maximum = 1;
    };
    std::optional<ScaleLimits> scaleLimits() const;
    // The page as it shows now (the frame moved by the lead).
    Frame shown(const Frame& frame) const { return target_.value_or(frame); }
    // How far the page scrolls at `scale` (CSS px), when a step over `point` goes to the page itself: a throw stops
    // there.
    std::optional<CGPoint> scrollEnd(CGPoint point, double scale, const Frame& frame) const;

    // Whether the page's layout is known.
    bool hasLayout() const { return layout_.has_value(); }
    bool leads() const { return target_.has_value(); }
    // How the frame `frame` is drawn now.
    Shift shift(const Frame& frame) const;
    // Points the shown page is scrolled ahead of the frame (while it is not zoomed ahead).
    CGPoint lead(const Frame& frame) const;
    // Where the page's fixed boxes are on the view (drawn where the frame has them while the page only scrolls).
    const std::vector<CGRect>& fixedBoxes() const;

private:
    struct Layout {
        Frame at;  // the page when it was measured
        CGSize content = CGSizeZero;
        CGSize view = CGSizeZero;  // the visual viewport, CSS px
        bool zoomed = false;
        bool sticky = false;
        bool zoomable = false;
        double minimumScale = 1, maximumScale = 1;
        std::vector<CGRect> boxes;
        std::vector<CGRect> fixed;
    };
    bool scrollsPage(CGPoint point, const Frame& frame) const;
    CGPoint within(CGPoint scroll, double scale, CGPoint frame) const;
    bool aim(const Frame& target, const Frame& frame, double now);

    std::optional<Layout> layout_;
    std::optional<Frame> target_;
    double movedAt_ = 0;
};
