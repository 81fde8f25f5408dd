/*
 * Turns raw touch phases and wheel, zoom and double-tap events in screen coordinates into calls on
 * controls, scroll views and windows. One touch at a time is tracked. began picks the window and
 * hit view, stops decelerating scroll views and may start control tracking. moved either promotes
 * the touch to a drag, giving controls the first chance, or keeps tracking. ended and cancelled
 * capture the current targets, clear all state with reset, and only then notify those targets.
 * Recent samples give the lift velocity passed to the end of a drag.
 */
#include "UITouchTracker.h"

#include <cmath>

#include "Foundation/NSRunLoop.h"
#include "UIApplication.h"
#include "UIControl.h"
#include "UIScrollView.h"
#include "UIWindow.h"

namespace {
// Samples older than this do not count towards the lift velocity.
constexpr double kVelocityWindow = 0.1;
// Shortest time a velocity is measured over (events that arrive together).
constexpr double kShortestSampleSpan = 1.0 / 60;

bool takesTouches(const UIView& view) {
    // Uses the same hidden, 0.01 alpha and interaction rules as hit testing, applied here to whole
    // windows.
    return !view.isHidden() && view.alpha() >= 0.01 && view.isUserInteractionEnabled();
}

// The innermost scroll view at or above the view that a person can scroll along the axis.
std::shared_ptr<UIScrollView> scrollViewFor(const std::shared_ptr<UIView>& view, bool horizontal) {
    for (auto current = view; current; current = current->superview()) {
        auto scrollView = std::dynamic_pointer_cast<UIScrollView>(current);
        // Scroll views that cannot move along the axis are passed over, so the search continues to
        // an outer one that can.
        if (scrollView && scrollView->canScrollFromUser(horizontal)) return scrollView;
    }
    return nullptr;
}
}  // namespace

std::shared_ptr<UIWindow> UITouchTracker::windowForTouchAtPoint(CGPoint pointInScreen) {
    auto application = UIApplication::sharedApplication();
    if (application->isIgnoringInteractionEvents()) return nullptr;
    auto windows = application->windows();
    // Windows are searched from the back of the list, so later windows count as front-most.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        const auto& window = *it;
        if (!takesTouches(*window)) continue;
        if (window->hitTest(window->convertPointFromSuperview(pointInScreen))) return window;
    }
    return nullptr;
}

void UITouchTracker::touch(UITouchPhase phase, CGPoint pointInScreen) {
    if (UIApplication::sharedApplication()->isIgnoringInteractionEvents()) {
        // A touch that was down when the screen began to change ends with nothing tapped.
        if (touching_) cancelled();
        return;
    }
    switch (phase) {
        case UITouchPhase::Began: began(pointInScreen); break;
        case UITouchPhase::Moved: moved(pointInScreen); break;
        case UITouchPhase::Ended: ended(pointInScreen); break;
        case UITouchPhase::Cancelled: cancelled(); break;
    }
}

CGPoint UITouchTracker::inWindow(CGPoint pointInScreen) const {
    auto window = window_.lock();
    // If the window is gone, the screen point is returned unconverted.
    return window ? window->convertPointFromSuperview(pointInScreen) : pointInScreen;
}

void UITouchTracker::reset() {
    touching_ = false;
    tapPossible_ = false;
    window_.reset();
    hitView_.reset();
    control_.reset();
    dragged_.reset();
    draggedControl_.reset();
    samples_.clear();
}

void UITouchTracker::began(CGPoint point) {
    // A new Began while a touch is still down first cancels the old one, so its control and drag
    // are ended properly.
    if (touching_) cancelled();
    reset();
    auto window = windowForTouchAtPoint(point);
    if (!window) return;
    touching_ = true;
    tapPossible_ = true;
    window_ = window;
    start_ = last_ = point;
    noteSample(point);
    CGPoint local = inWindow(point);
    auto hit = window->hitTest(local);
    hitView_ = hit;
    // A finger on content that is still moving stops it; that touch is not a tap.
    for (auto view = hit; view; view = view->superview()) {
        if (auto scrollView = std::dynamic_pointer_cast<UIScrollView>(view)) {
            if (scrollView->stopDeceleratingFromUser()) tapPossible_ = false;
        }
    }
    if (!tapPossible_) return;
    if (auto control = window->controlForTouchAtPoint(local)) {
        // Tracking is kept only if the control accepts it at the point in its own coordinates.
        if (control->beginTrackingFromUser(control->convertPointFromView(local, window.get()))) control_ = control;
    }
}

bool UITouchTracker::startDragging(CGPoint point) {
    double dx = point.x - start_.x;
    double dy = point.y - start_.y;
    // Example: dx 6 and dy 6 give about 8.49, which is at least the slop of 8, so a drag may
    // start. Ties such as this count as vertical, because only a strictly larger |dx| is
    // horizontal.
    if (std::hypot(dx, dy) < kDragSlop) return false;
    bool horizontal = std::fabs(dx) > std::fabs(dy);
    // A control that takes drags wins over any scroll view under it.
    if (startDraggingControl(horizontal)) return true;
    auto scrollView = scrollViewFor(hitView_.lock(), horizontal);
    if (!scrollView) return false;
    tapPossible_ = false;
    // The control pressed at the start is cancelled, so releasing the touch does not fire it.
    if (auto control = control_.lock()) control->cancelTrackingFromUser();
    control_.reset();
    dragged_ = scrollView;
    scrollView->beginDraggingFromUser();
    return true;
}

bool UITouchTracker::startDraggingControl(bool horizontal) {
    auto control = control_.lock();
    auto window = window_.lock();
    if (!control || !window) return false;
    // The control is asked about the drag at the touch's starting point, not the current one.
    if (!control->beginDragFromUser(control->convertPointFromView(inWindow(start_), window.get()), horizontal)) {
        return false;
    }
    tapPossible_ = false;
    control->cancelTrackingFromUser();
    control_.reset();
    draggedControl_ = control;
    return true;
}

void UITouchTracker::moved(CGPoint point) {
    if (!touching_) return;
    noteSample(point);
    CGPoint previous = last_;
    last_ = point;
    // When the drag starts on this move, the delta is measured from the start point, so the scroll
    // view also gets the distance covered inside the slop.
    if (!isDragging() && startDragging(point)) previous = start_;
    if (auto scrollView = dragged_.lock()) {
        scrollView->dragFromUser({point.x - previous.x, point.y - previous.y});
        return;
    }
    if (auto control = draggedControl_.lock()) {
        control->dragFromUser({point.x - previous.x, point.y - previous.y});
        return;
    }
    // Moving past the slop kills the tap only when no control is tracking; a tracking control
    // decides on release itself.
    if (std::hypot(point.x - start_.x, point.y - start_.y) >= kDragSlop && !control_.lock()) tapPossible_ = false;
    auto window = window_.lock();
    if (auto control = control_.lock(); control && window) {
        control->continueTrackingFromUser(control->convertPointFromView(inWindow(point), window.get()));
    }
}

void UITouchTracker::ended(CGPoint point) {
    if (!touching_) return;
    // The release point is processed as a final move first, so a drag gets its last delta and a
    // control its last position.
    moved(point);
    auto window = window_.lock();
    auto control = control_.lock();
    auto scrollView = dragged_.lock();
    auto draggedControl = draggedControl_.lock();
    bool tap = tapPossible_;
    CGPoint lift = velocity();
    // State is cleared before any callback, so a touch fed from inside one of them starts from a
    // fresh tracker.
    reset();
    // Only one outcome is delivered, in this priority: scroll drag, control drag, tracked control,
    // plain tap.
    if (scrollView) {
        scrollView->endDraggingFromUser(lift);
    } else if (draggedControl) {
        draggedControl->endDragFromUser(lift);
    } else if (control && window) {
        control->endTrackingFromUser(
            control->convertPointFromView(window->convertPointFromSuperview(point), window.get()));
    } else if (tap && window) {
        window->sendTapAtPoint(window->convertPointFromSuperview(point));
    }
}

void UITouchTracker::cancelled() {
    auto control = control_.lock();
    auto scrollView = dragged_.lock();
    auto draggedControl = draggedControl_.lock();
    reset();
    if (control) control->cancelTrackingFromUser();
    // A cancelled drag ends with zero velocity, so it does not fling.
    if (scrollView) scrollView->endDraggingFromUser({0, 0});
    if (draggedControl) draggedControl->endDragFromUser({0, 0});
}

void UITouchTracker::noteSample(CGPoint point) {
    double now = NSRunLoop::main().now();
    samples_.push_back({point, now});
    // Pruning happens after the push, so the newest sample is always kept, at an age of zero.
    std::erase_if(samples_, [now](const Sample& sample) { return now - sample.time > kVelocityWindow; });
}

CGPoint UITouchTracker::velocity() const {
    if (samples_.size() < 2) return {0, 0};
    const Sample& first = samples_.front();
    const Sample& last = samples_.back();
    // Only the oldest and newest samples count. Example: (0,0) at 0 s and (30,0) at 0.05 s give
    // 600 points per second. Two samples with the same time use a span of 1/60 s, which gives 60
    // times the distance.
    double span = std::max(last.time - first.time, kShortestSampleSpan);
    return {(last.point.x - first.point.x) / span, (last.point.y - first.point.y) / span};
}

bool UITouchTracker::zoom(CGPoint pointInScreen, double factor) {
    auto window = windowForTouchAtPoint(pointInScreen);
    if (!window) return false;
    CGPoint pointInWindow = window->convertPointFromSuperview(pointInScreen);
    for (auto view = window->hitTest(pointInWindow); view; view = view->superview()) {
        auto control = std::dynamic_pointer_cast<UIControl>(view);
        // Controls that decline the zoom pass it on to their ancestors.
        if (control && control->zoomFromUser(control->convertPointFromView(pointInWindow, window.get()), factor))
            return true;
    }
    return false;
}

void UITouchTracker::doubleTap(CGPoint pointInScreen) {
    auto window = windowForTouchAtPoint(pointInScreen);
    if (!window) return;
    CGPoint pointInWindow = window->convertPointFromSuperview(pointInScreen);
    for (auto view = window->hitTest(pointInWindow); view; view = view->superview()) {
        if (auto control = std::dynamic_pointer_cast<UIControl>(view)) {
            // The innermost control is told whether it handles double taps or not; the walk stops
            // there.
            control->doubleTapFromUser(control->convertPointFromView(pointInWindow, window.get()));
            return;
        }
    }
}

bool UITouchTracker::scroll(CGPoint pointInScreen, CGPoint delta) {
    auto window = windowForTouchAtPoint(pointInScreen);
    if (!window) return false;
    CGPoint pointInWindow = window->convertPointFromSuperview(pointInScreen);
    auto hit = window->hitTest(pointInWindow);
    bool horizontal = std::fabs(delta.x) > std::fabs(delta.y);
    for (auto view = hit; view; view = view->superview()) {
        auto control = std::dynamic_pointer_cast<UIControl>(view);
        // At each level a control is asked first, and then a scroll view at that same level.
        if (control && control->scrollFromUser(control->convertPointFromView(pointInWindow, window.get()), delta)) {
            return true;
        }
        auto scrollView = std::dynamic_pointer_cast<UIScrollView>(view);
        if (!scrollView || !scrollView->canScrollFromUser(horizontal)) continue;
        CGPoint before = scrollView->contentOffset();
        scrollView->scrollByFromUser(delta);
        // A scroll view already at its edge leaves the offset unchanged, so the scroll passes on
        // to an outer scroll view.
        if (scrollView->contentOffset() != before) return true;
    }
    return false;
}
