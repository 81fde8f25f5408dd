/*
 * Scrolls content by moving the bounds origin, which is the content offset, within limits set by
 * content size, insets and bounds. Code can set the offset directly, or call dragTo, which plays a
 * whole drag and settle through the delegate in one call. A person's scroll runs
 * beginDraggingFromUser, dragFromUser and endDraggingFromUser. It may then decelerate on a main
 * run loop timer that steps once per frame until the content rests and finishDecelerating ends it.
 * Moves made from input also go to a process-wide hook.
 */
#include "UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "Foundation/NSRunLoop.h"
#include "UIWindow.h"

namespace {
// How fast content past an edge, or settling on a page, closes the distance (per second).
constexpr double kSettleRate = 12;
// A page turns when thrown faster than this; otherwise the nearest page wins.
constexpr double kPageTurnSpeed = 200;

double settleTowards(double value, double target, double dt) {
    // Closes a fraction dt × 12 of the gap, capped at all of it, and snaps once within half a
    // point: from 0 toward 100 with dt 1/60, the value moves to 20.
    double next = value + (target - value) * std::min(1.0, dt * kSettleRate);
    return std::fabs(target - next) < 0.5 ? target : next;
}
}  // namespace

UIScrollView::UIScrollView(CGRect frame) : UIView(frame) { setClipsToBounds(true); }

UIScrollView::~UIScrollView() {
    if (decelerationTimer_) NSRunLoop::main().cancel(decelerationTimer_);
}

std::function<void(UIScrollView&, UIScrollViewUserScroll)>& UIScrollView::userScrollHook() {
    static std::function<void(UIScrollView&, UIScrollViewUserScroll)> hook;
    return hook;
}

std::function<void(UIScrollView&)>& UIScrollView::contentSizeChangeHook() {
    static std::function<void(UIScrollView&)> hook;
    return hook;
}

void UIScrollView::setContentSize(CGSize size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    if (auto& hook = contentSizeChangeHook()) hook(*this);
    setNeedsLayout();
}

// The offset can go past the content's origin by the left and top insets, so a top inset of 20
// allows a y of -20.
CGPoint UIScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

CGPoint UIScrollView::maximumContentOffset() const {
    CGSize size = bounds().size;
    CGPoint minimum = minimumContentOffset();
    double maxX = contentSize_.width + contentInset_.right - size.width;
    double maxY = contentSize_.height + contentInset_.bottom - size.height;
    // The maximum never falls below the minimum, so content shorter than the view cannot scroll.
    // Content 1000 tall with no insets in a view 667 tall gives a maximum y of 333; content 400
    // tall gives 0.
    return {std::max(minimum.x, maxX), std::max(minimum.y, maxY)};
}

CGPoint UIScrollView::clampedContentOffset(CGPoint offset) const {
    CGPoint minimum = minimumContentOffset();
    CGPoint maximum = maximumContentOffset();
    return {std::clamp(offset.x, minimum.x, maximum.x), std::clamp(offset.y, minimum.y, maximum.y)};
}

void UIScrollView::moveContentOffset(CGPoint offset) {
    CGRect b = bounds();
    b.origin = offset;
    setBounds(b);
    contentOffsetDidChange();
}

void UIScrollView::setContentOffset(CGPoint offset, bool animated) {
    if (offset == contentOffset()) return;
    // keepAlive holds the view while delegate callbacks run; it is null if the view is not owned
    // by a shared_ptr.
    auto keepAlive = weak_from_this().lock();
    moveContentOffset(offset);
    if (auto delegate = scrollDelegate()) delegate->scrollViewDidScroll(*this);
    if (animated) {
        // No animation runs: with animated set, the end-of-animation callback follows the scroll
        // at once.
        if (auto delegate = scrollDelegate()) delegate->scrollViewDidEndScrollingAnimation(*this);
    }
}

void UIScrollView::scrollRectToVisible(CGRect rect, bool animated) {
    CGPoint offset = contentOffset();
    CGSize size = bounds().size;
    // Each axis moves only as far as needed, and the top or left edge wins when the rect is larger
    // than the view. With offset y 0, height 667 and a rect spanning 900 to 1000, the offset
    // becomes 333.
    if (rect.origin.y < offset.y)
        offset.y = rect.origin.y;
    else if (CGRectGetMaxY(rect) > offset.y + size.height)
        offset.y = CGRectGetMaxY(rect) - size.height;
    if (rect.origin.x < offset.x)
        offset.x = rect.origin.x;
    else if (CGRectGetMaxX(rect) > offset.x + size.width)
        offset.x = CGRectGetMaxX(rect) - size.width;
    setContentOffset(clampedContentOffset(offset), animated);
}

void UIScrollView::dragTo(CGPoint offset, bool allowOverscroll) {
    if (!scrollEnabled_) return;
    auto keepAlive = weak_from_this().lock();
    if (keyboardDismissMode_ != UIScrollViewKeyboardDismissMode::None) {
        if (auto window = this->window()) window->endEditing(true);
    }
    dragging_ = true;
    if (auto delegate = scrollDelegate()) delegate->scrollViewWillBeginDragging(*this);
    CGPoint target = allowOverscroll ? offset : clampedContentOffset(offset);
    if (pagingEnabled_) {
        CGSize page = bounds().size;
        // Paging rounds each axis to the nearest whole page before clamping: with 375-point pages
        // an offset of 500 becomes 375 and 600 becomes 750.
        if (page.width > 0) target.x = std::round(target.x / page.width) * page.width;
        if (page.height > 0) target.y = std::round(target.y / page.height) * page.height;
        target = clampedContentOffset(target);
    }
    if (target != contentOffset()) {
        moveContentOffset(target);
        if (auto delegate = scrollDelegate()) delegate->scrollViewDidScroll(*this);
    }
    dragging_ = false;
    if (auto delegate = scrollDelegate()) delegate->scrollViewDidEndDragging(*this, true);
    decelerating_ = true;
    if (auto delegate = scrollDelegate()) delegate->scrollViewWillBeginDecelerating(*this);
    // With overscroll allowed, a target past the edge is shown once and then put back in range
    // within the same call, which sends a second didScroll.
    if (allowOverscroll && target != clampedContentOffset(target)) {
        // Bounces back into range.
        moveContentOffset(clampedContentOffset(target));
        if (auto delegate = scrollDelegate()) delegate->scrollViewDidScroll(*this);
    }
    decelerating_ = false;
    if (auto delegate = scrollDelegate()) delegate->scrollViewDidEndDecelerating(*this);
}

// MARK: A person's scrolling

bool UIScrollView::canScrollFromUser(bool horizontal) const {
    if (!scrollEnabled_) return false;
    CGSize size = bounds().size;
    if (horizontal) {
        double content = contentSize_.width + contentInset_.left + contentInset_.right;
        // The content must exceed the view by more than half a point, or alwaysBounce must be set
        // with bouncing on, for the axis to scroll from input.
        return content > size.width + 0.5 || (bounces_ && alwaysBounceHorizontal_);
    }
    double content = contentSize_.height + contentInset_.top + contentInset_.bottom;
    return content > size.height + 0.5 || (bounces_ && alwaysBounceVertical_);
}

void UIScrollView::tellUserScroll(UIScrollViewUserScroll what) {
    if (auto& hook = userScrollHook()) hook(*this, what);
}

void UIScrollView::moveContentOffsetFromUser(CGPoint offset) {
    if (offset == contentOffset()) return;
    moveContentOffset(offset);
    if (auto delegate = scrollDelegate()) delegate->scrollViewDidScroll(*this);
    tellUserScroll(UIScrollViewUserScroll::Moved);
}

void UIScrollView::beginDraggingFromUser() {
    auto keepAlive = weak_from_this().lock();
    // A new drag first stops any deceleration, which clamps the offset back into range unless
    // paging is on.
    stopDeceleratingFromUser();
    if (keyboardDismissMode_ != UIScrollViewKeyboardDismissMode::None) {
        if (auto window = this->window()) window->endEditing(true);
    }
    dragging_ = true;
    if (auto delegate = scrollDelegate()) delegate->scrollViewWillBeginDragging(*this);
}

void UIScrollView::dragFromUser(CGPoint translation) {
    if (!dragging_) return;
    auto keepAlive = weak_from_this().lock();
    CGPoint offset = contentOffset();
    CGPoint minimum = minimumContentOffset();
    CGPoint maximum = maximumContentOffset();
    auto follow = [this](double value, double delta, double low, double high) {
        double next = value + delta;
        if (next >= low && next <= high) return next;
        if (!bounces_) return std::clamp(next, low, high);
        // Past the edge the content resists: it moves half as far as the finger.
        double edge = next < low ? low : high;
        // Only the part beyond the edge is halved: from 90 with a maximum of 100, a move of 30
        // reaches 110; from 105, already past the edge, a move of 30 reaches 120.
        double inside = (value < low || value > high) ? 0 : edge - value;
        return value + inside + (delta - inside) / 2;
    };
    // An axis that cannot scroll keeps its offset; the translation is negated because the content
    // moves opposite to the finger.
    if (canScrollFromUser(true)) offset.x = follow(offset.x, -translation.x, minimum.x, maximum.x);
    if (canScrollFromUser(false)) offset.y = follow(offset.y, -translation.y, minimum.y, maximum.y);
    moveContentOffsetFromUser(offset);
}

bool UIScrollView::needsSettling() const { return clampedContentOffset(contentOffset()) != contentOffset(); }

void UIScrollView::endDraggingFromUser(CGPoint velocity) {
    if (!dragging_) return;
    auto keepAlive = weak_from_this().lock();
    // Velocity is flipped into content terms the same way and zeroed on axes that cannot scroll.
    CGPoint contentVelocity{canScrollFromUser(true) ? -velocity.x : 0, canScrollFromUser(false) ? -velocity.y : 0};
    bool thrown = std::hypot(contentVelocity.x, contentVelocity.y) > kThrowSpeed;
    // Deceleration follows when paging is on, when the offset is past an edge, or when the throw
    // is fast enough; a slow throw starts it with zero velocity, so it only settles.
    bool willDecelerate = pagingEnabled_ || needsSettling() || thrown;
    dragging_ = false;
    if (auto delegate = scrollDelegate()) delegate->scrollViewDidEndDragging(*this, willDecelerate);
    tellUserScroll(UIScrollViewUserScroll::EndedDragging);
    if (willDecelerate) startDecelerating(thrown ? contentVelocity : CGPoint{0, 0});
}

CGPoint UIScrollView::pageTarget(CGPoint velocity) const {
    CGSize page = bounds().size;
    CGPoint offset = contentOffset();
    auto settle = [](double value, double pageLength, double speed) {
        // Each axis rounds to the nearest page unless its speed exceeds 200 either way. With
        // 375-point pages, an offset of 420 goes to 375 at rest, to 750 when moving forward at
        // 300, and to 375 when moving back at 300.
        if (pageLength <= 0) return value;
        double position = value / pageLength;
        if (speed > kPageTurnSpeed) return std::ceil(position) * pageLength;
        if (speed < -kPageTurnSpeed) return std::floor(position) * pageLength;
        return std::round(position) * pageLength;
    };
    return clampedContentOffset({settle(offset.x, page.width, velocity.x), settle(offset.y, page.height, velocity.y)});
}

void UIScrollView::startDecelerating(CGPoint velocity) {
    auto& loop = NSRunLoop::main();
    decelerating_ = true;
    decelerationVelocity_ = velocity;
    pagingTarget_ = pageTarget(velocity);
    lastDecelerationTime_ = loop.now();
    if (auto delegate = scrollDelegate()) delegate->scrollViewWillBeginDecelerating(*this);
    if (!decelerating_) return;  // a delegate stopped it
    auto weakSelf = weak_from_this();
    decelerationTimer_ = loop.schedule(
        kFrameInterval,
        [weakSelf] {
            // The timer holds the view weakly, so steps for a released view do nothing.
            if (auto self = std::static_pointer_cast<UIScrollView>(weakSelf.lock())) self->decelerationStep();
        },
        kFrameInterval);
}

void UIScrollView::decelerationStep() {
    auto keepAlive = weak_from_this().lock();
    double now = NSRunLoop::main().now();
    // The frame time is capped at 0.05 seconds so that a stall does not make the content jump, and
    // a negative gap counts as zero.
    double dt = std::clamp(now - lastDecelerationTime_, 0.0, 0.05);
    lastDecelerationTime_ = now;
    CGPoint offset = contentOffset();
    CGPoint next = offset;
    bool resting = true;
    if (pagingEnabled_) {
        next = {settleTowards(offset.x, pagingTarget_.x, dt), settleTowards(offset.y, pagingTarget_.y, dt)};
        resting = next == pagingTarget_;
    } else {
        CGPoint minimum = minimumContentOffset();
        CGPoint maximum = maximumContentOffset();
        double decay = std::pow(kDecelerationRate, dt * 1000);
        auto step = [&](double value, double& speed, double low, double high) {
            // Content past an edge loses its speed and eases back, and it keeps the step going
            // until it sits exactly on the edge.
            if (value < low || value > high) {  // past an edge: back into range
                speed = 0;
                double settled = settleTowards(value, value < low ? low : high, dt);
                if (settled != (value < low ? low : high)) resting = false;
                return settled;
            }
            double moved = value + speed * dt;
            speed *= decay;
            if (moved < low || moved > high) {
                speed = 0;
                return std::clamp(moved, low, high);
            }
            if (std::fabs(speed) >= kRestingSpeed)
                resting = false;
            else
                speed = 0;
            return moved;
        };
        next.x = step(offset.x, decelerationVelocity_.x, minimum.x, maximum.x);
        next.y = step(offset.y, decelerationVelocity_.y, minimum.y, maximum.y);
    }
    moveContentOffsetFromUser(next);
    if (resting) finishDecelerating();
}

void UIScrollView::finishDecelerating() {
    // The timer is cancelled and the velocity cleared on every call, but the delegate is told only
    // if deceleration was still on, so a second call sends nothing.
    if (decelerationTimer_) NSRunLoop::main().cancel(decelerationTimer_);
    decelerationTimer_ = 0;
    decelerationVelocity_ = {0, 0};
    if (!decelerating_) return;
    decelerating_ = false;
    if (auto delegate = scrollDelegate()) delegate->scrollViewDidEndDecelerating(*this);
}

bool UIScrollView::stopDeceleratingFromUser() {
    if (!decelerationTimer_) return false;
    auto keepAlive = weak_from_this().lock();
    if (!pagingEnabled_) moveContentOffsetFromUser(clampedContentOffset(contentOffset()));
    finishDecelerating();
    return true;
}

void UIScrollView::scrollByFromUser(CGPoint delta) {
    if (!scrollEnabled_) return;
    auto keepAlive = weak_from_this().lock();
    stopDeceleratingFromUser();
    CGPoint offset = contentOffset();
    if (canScrollFromUser(true)) offset.x += delta.x;
    if (canScrollFromUser(false)) offset.y += delta.y;
    // Scrolling by a delta stops any deceleration and is clamped, so it never overscrolls; an axis
    // that cannot scroll ignores its part of the delta.
    moveContentOffsetFromUser(clampedContentOffset(offset));
}
