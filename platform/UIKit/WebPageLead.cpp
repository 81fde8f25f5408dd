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

// What is left of a lead once the frames moved the page by `moved` the same way; none once they caught up (to
// within half a point: the browser may end a step on a fraction of a pixel).
double caughtUp(double lead, double moved) {
    const double left = lead - moved;
    return (lead > 0 && left > 0.5) || (lead < 0 && left < -0.5) ? left : 0;
}

// The step's target on one axis, within how far the page scrolls (and never back past where the frame is).
double within(double target, double scroll, double content, double view) {
    const double end = std::max(content - view, 0.0);
    return std::clamp(target, std::min(0.0, scroll), std::max(end, scroll));
}

bool sameScale(double a, double b) { return std::fabs(a - b) <= 1e-3 * std::max(a, b); }

}  // namespace

void WebPageLead::takeLayout(const JSON& header) {
    layout_.reset();
    Layout layout;
    const auto x = finite(header, "scrollX"), y = finite(header, "scrollY"), scale = finite(header, "scale");
    const auto contentWidth = finite(header, "contentWidth"), contentHeight = finite(header, "contentHeight");
    const auto viewWidth = finite(header, "viewWidth"), viewHeight = finite(header, "viewHeight");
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
    layout.boxes = std::move(*boxes);
    layout.fixed = std::move(*fixed);
    layout_ = std::move(layout);
}

void WebPageLead::forget() {
    layout_.reset();
    lead_ = CGPointZero;
}

const std::vector<CGRect>& WebPageLead::fixedBoxes() const {
    static const std::vector<CGRect> none;
    return layout_ ? layout_->fixed : none;
}

// The step goes to the page itself: the layout is of the page at the frame's scale, and no inner scroll box is under
// the point (each where the shown page has it now).
bool WebPageLead::leads(CGPoint point, const Frame& frame) const {
    if (!layout_ || layout_->sticky || (layout_->zoomed && !layout_->fixed.empty())) return false;
    if (!sameScale(layout_->at.scale, frame.scale)) return false;
    const double shiftX = (frame.scroll.x - layout_->at.scroll.x) * frame.scale + lead_.x;
    const double shiftY = (frame.scroll.y - layout_->at.scroll.y) * frame.scale + lead_.y;
    return std::none_of(layout_->boxes.begin(), layout_->boxes.end(), [&](const CGRect& box) {
        return CGRectContainsPoint(CGRectOffset(box, -shiftX, -shiftY), point);
    });
}

bool WebPageLead::step(CGPoint point, CGPoint delta, const Frame& frame, double now) {
    if (!leads(point, frame)) return false;
    const double scale = frame.scale;
    const double x = within(frame.scroll.x + (lead_.x + delta.x) / scale, frame.scroll.x, layout_->content.width,
                            layout_->view.width);
    const double y = within(frame.scroll.y + (lead_.y + delta.y) / scale, frame.scroll.y, layout_->content.height,
                            layout_->view.height);
    const CGPoint lead = CGPointMake((x - frame.scroll.x) * scale, (y - frame.scroll.y) * scale);
    if (lead == lead_) return false;
    lead_ = lead;
    movedAt_ = now;
    return true;
}

bool WebPageLead::frameCame(const Frame& before, const Frame& after, double now) {
    if (lead_ == CGPointZero) return false;
    if (!sameScale(before.scale, after.scale)) return drop();
    const CGPoint moved =
        CGPointMake((after.scroll.x - before.scroll.x) * after.scale, (after.scroll.y - before.scroll.y) * after.scale);
    if (moved == CGPointZero) return false;
    lead_ = CGPointMake(caughtUp(lead_.x, moved.x), caughtUp(lead_.y, moved.y));
    movedAt_ = now;
    return true;
}

bool WebPageLead::drop() {
    if (lead_ == CGPointZero) return false;
    lead_ = CGPointZero;
    return true;
}

bool WebPageLead::dropIfStale(double now) { return now - movedAt_ >= kWaitSeconds - 1e-6 && drop(); }
