#include "WebPageLead.h"

#include <algorithm>
#include <cmath>

namespace {

std::optional<double> finite(const JSON& header, const char* name) {
    auto found = header.find(name);
    if (found == header.end() || !found->is_number() || !std::isfinite(found->get<double>())) return std::nullopt;
    return found->get<double>();
}

std::optional<std::vector<CGRect>> boxesOf(const JSON& header, const char* name) {
    auto found = header.find(name);
    if (found == header.end() || !found->is_array()) return std::nullopt;
    std::vector<CGRect> boxes;
    for (const JSON& box : *found) {
        if (!box.is_array() || box.size() != 4) return std::nullopt;
        double value[4];
        for (size_t i = 0; i < 4; ++i) {
            if (!box[i].is_number() || !std::isfinite(box[i].get<double>())) return std::nullopt;
            value[i] = box[i].get<double>();
        }
        boxes.push_back(CGRectMake(value[0], value[1], value[2], value[3]));
    }
    return boxes;
}

bool sameScale(double a, double b) { return std::fabs(a - b) <= 1e-3 * std::max(a, b); }

// Where a target's scroll is on one axis once a frame came from `before` to `after`: the frame's where it reached the
// target (to within half a point: the browser may end a step on a fraction of a pixel) or went past it.
double caughtUp(double target, double before, double after, double scale) {
    const bool ahead = (target - before) * (target - after) > 0 && std::fabs(target - after) * scale > 0.5;
    return ahead ? target : after;
}

}  // namespace

void WebPageLead::takeLayout(const JSON& header) {
    layout_.reset();
    Layout layout;
    const auto x = finite(header, "scrollX"), y = finite(header, "scrollY"), scale = finite(header, "scale");
    const auto contentWidth = finite(header, "contentWidth"), contentHeight = finite(header, "contentHeight");
    const auto viewWidth = finite(header, "viewWidth"), viewHeight = finite(header, "viewHeight");
    const auto minimumScale = finite(header, "minimumScale"), maximumScale = finite(header, "maximumScale");
    auto boxes = boxesOf(header, "boxes");
    auto fixed = boxesOf(header, "fixed");
    if (!x || !y || !scale || *scale <= 0 || !contentWidth || !contentHeight || !viewWidth || !viewHeight || !boxes ||
        !fixed)
        return;
    layout.at = Frame{CGPointMake(*x, *y), *scale};
    layout.content = CGSizeMake(*contentWidth, *contentHeight);
    layout.view = CGSizeMake(*viewWidth, *viewHeight);
    layout.zoomed = header.value("zoomed", true);
    layout.sticky = header.value("sticky", true);
    layout.zoomable = header.value("zoomable", false) && minimumScale && maximumScale && *minimumScale > 0 &&
                      *minimumScale < *maximumScale;
    if (layout.zoomable) {
        layout.minimumScale = *minimumScale;
        layout.maximumScale = *maximumScale;
    }
    layout.boxes = std::move(*boxes);
    layout.fixed = std::move(*fixed);
    layout_ = std::move(layout);
}

void WebPageLead::forget() {
    layout_.reset();
    target_.reset();
}

const std::vector<CGRect>& WebPageLead::fixedBoxes() const {
    static const std::vector<CGRect> none;
    return layout_ ? layout_->fixed : none;
}

WebPageLead::Shift WebPageLead::shift(const Frame& frame) const {
    if (!target_ || frame.scale <= 0) return Shift{};
    return Shift{target_->scale / frame.scale, CGPointMake((frame.scroll.x - target_->scroll.x) * target_->scale,
                                                           (frame.scroll.y - target_->scroll.y) * target_->scale)};
}

CGPoint WebPageLead::lead(const Frame& frame) const {
    const Shift now = shift(frame);
    return CGPointMake(-now.offset.x, -now.offset.y);
}

// The scroll within how far the page scrolls at `scale`, and never back past `frame` (a page that grew past its
// measured end).
CGPoint WebPageLead::within(CGPoint scroll, double scale, CGPoint frame) const {
    const double viewWidth = layout_->view.width * layout_->at.scale / scale;
    const double viewHeight = layout_->view.height * layout_->at.scale / scale;
    const double endX = std::max(layout_->content.width - viewWidth, 0.0);
    const double endY = std::max(layout_->content.height - viewHeight, 0.0);
    return CGPointMake(std::clamp(scroll.x, std::min(0.0, frame.x), std::max(endX, frame.x)),
                       std::clamp(scroll.y, std::min(0.0, frame.y), std::max(endY, frame.y)));
}

// The step goes to the page itself: the layout is of the page at the frame's scale, and no inner scroll box is under
// the point (each where the shown page has it now).
bool WebPageLead::scrollsPage(CGPoint point, const Frame& frame) const {
    if (!layout_ || layout_->sticky || (layout_->zoomed && !layout_->fixed.empty())) return false;
    if (!sameScale(layout_->at.scale, frame.scale)) return false;
    const Frame shown = target_.value_or(frame);
    if (!sameScale(shown.scale, frame.scale)) return false;  // zooming ahead: the browser alone scrolls
    const double shiftX = (shown.scroll.x - layout_->at.scroll.x) * frame.scale;
    const double shiftY = (shown.scroll.y - layout_->at.scroll.y) * frame.scale;
    return std::none_of(layout_->boxes.begin(), layout_->boxes.end(), [&](const CGRect& box) {
        return CGRectContainsPoint(CGRectOffset(box, -shiftX, -shiftY), point);
    });
}

bool WebPageLead::aim(const Frame& target, const Frame& frame, double now) {
    const Shift before = shift(frame);
    target_ = target;
    if (sameScale(target.scale, frame.scale) && std::fabs(target.scroll.x - frame.scroll.x) * frame.scale < 0.5 &&
        std::fabs(target.scroll.y - frame.scroll.y) * frame.scale < 0.5)
        target_.reset();
    if (shift(frame) == before) return false;
    movedAt_ = now;
    return true;
}

bool WebPageLead::step(CGPoint point, CGPoint delta, const Frame& frame, double now) {
    if (!scrollsPage(point, frame)) return false;
    const Frame shown = target_.value_or(frame);
    const CGPoint scroll =
        within(CGPointMake(shown.scroll.x + delta.x / shown.scale, shown.scroll.y + delta.y / shown.scale), shown.scale,
               frame.scroll);
    return aim(Frame{scroll, shown.scale}, frame, now);
}

// The point under the fingers stays where it is, within the page's limits of scale and scroll.
bool WebPageLead::zoom(CGPoint point, double factor, const Frame& frame, double now) {
    if (!layout_ || !layout_->zoomable || !(factor > 0) || !std::isfinite(factor)) return false;
    const Frame shown = target_.value_or(frame);
    const double scale = std::clamp(shown.scale * factor, layout_->minimumScale, layout_->maximumScale);
    if (sameScale(scale, shown.scale)) return false;
    const CGPoint scroll = within(CGPointMake(shown.scroll.x + point.x / shown.scale - point.x / scale,
                                              shown.scroll.y + point.y / shown.scale - point.y / scale),
                                  scale, CGPointZero);
    return aim(Frame{scroll, scale}, frame, now);
}

bool WebPageLead::frameCame(const Frame& before, const Frame& after, double now) {
    if (!target_) return false;
    if (before.scroll != after.scroll || !sameScale(before.scale, after.scale)) movedAt_ = now;
    // The page zoomed by itself (a double tap) while only scrolling ahead: the target is no longer where it goes.
    if (sameScale(target_->scale, before.scale) && !sameScale(before.scale, after.scale)) return drop();
    // Still zooming towards the target: the frames' scroll is on the way.
    if (!sameScale(target_->scale, after.scale)) return false;
    Frame target = *target_;
    target.scroll = CGPointMake(caughtUp(target.scroll.x, before.scroll.x, after.scroll.x, after.scale),
                                caughtUp(target.scroll.y, before.scroll.y, after.scroll.y, after.scale));
    const Shift was = shift(after);
    target_ = target;
    if (target.scroll == after.scroll) target_.reset();
    return shift(after) != was;
}

bool WebPageLead::drop() {
    if (!target_) return false;
    target_.reset();
    return true;
}

bool WebPageLead::dropIfStale(double now) { return now - movedAt_ >= kWaitSeconds - 1e-6 && drop(); }

std::optional<WebPageLead::ScaleLimits> WebPageLead::scaleLimits() const {
    if (!layout_ || !layout_->zoomable) return std::nullopt;
    return ScaleLimits{layout_->minimumScale, layout_->maximumScale};
}

std::optional<CGPoint> WebPageLead::scrollEnd(CGPoint point, double scale, const Frame& frame) const {
    if (!scrollsPage(point, frame) || !(scale > 0)) return std::nullopt;
    return within(CGPointMake(1e9, 1e9), scale, CGPointZero);
}
