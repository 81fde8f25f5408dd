#include "UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "UIWindow.h"

UIScrollView::UIScrollView(CGRect frame) : UIView(frame) { setClipsToBounds(true); }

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

CGPoint UIScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

CGPoint UIScrollView::maximumContentOffset() const {
    CGSize size = bounds().size;
    CGPoint minimum = minimumContentOffset();
    double maxX = contentSize_.width + contentInset_.right - size.width;
    double maxY = contentSize_.height + contentInset_.bottom - size.height;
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
    auto keepAlive = weak_from_this().lock();
    moveContentOffset(offset);
    if (auto delegate = scrollDelegate()) delegate->scrollViewDidScroll(*this);
    if (animated) {
        if (auto delegate = scrollDelegate()) delegate->scrollViewDidEndScrollingAnimation(*this);
    }
}

void UIScrollView::scrollRectToVisible(CGRect rect, bool animated) {
    CGPoint offset = contentOffset();
    CGSize size = bounds().size;
    if (rect.origin.y < offset.y) offset.y = rect.origin.y;
    else if (CGRectGetMaxY(rect) > offset.y + size.height) offset.y = CGRectGetMaxY(rect) - size.height;
    if (rect.origin.x < offset.x) offset.x = rect.origin.x;
    else if (CGRectGetMaxX(rect) > offset.x + size.width) offset.x = CGRectGetMaxX(rect) - size.width;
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
    if (allowOverscroll && target != clampedContentOffset(target)) {
        // Bounces back into range.
        moveContentOffset(clampedContentOffset(target));
        if (auto delegate = scrollDelegate()) delegate->scrollViewDidScroll(*this);
    }
    decelerating_ = false;
    if (auto delegate = scrollDelegate()) delegate->scrollViewDidEndDecelerating(*this);
}
