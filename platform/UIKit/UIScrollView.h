#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "UIView.h"

class UIScrollView;

// Scroll callbacks; every operation is optional (a no-op by default).
class UIScrollViewDelegate {
public:
    virtual ~UIScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(UIScrollView&) {}
    virtual void scrollViewWillBeginDragging(UIScrollView&) {}
    virtual void scrollViewDidEndDragging(UIScrollView&, bool willDecelerate) {}
    virtual void scrollViewWillBeginDecelerating(UIScrollView&) {}
    virtual void scrollViewDidEndDecelerating(UIScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(UIScrollView&) {}
};

enum class UIScrollViewKeyboardDismissMode { None, OnDrag, Interactive };

// What a person's scrolling just did, for components attached to a scroll view (pull-to-refresh).
enum class UIScrollViewUserScroll {
    Moved,          // the content moved under a finger, a wheel or by deceleration
    EndedDragging,  // the finger lifted (the offset is where it let go, before any bounce back)
};

// A view whose bounds origin is the content offset. It holds no subviews of its own: indicators and
// bouncing are flags only.
class UIScrollView : public UIView {
public:
    // How thrown content moves on: a lift faster than kThrowSpeed (points per second) throws it; it keeps
    // kDecelerationRate of its speed per millisecond, moved every kFrameInterval, and rests below kRestingSpeed.
    static constexpr double kThrowSpeed = 50;
    static constexpr double kDecelerationRate = 0.998;
    static constexpr double kFrameInterval = 1.0 / 60;
    static constexpr double kRestingSpeed = 8;

    explicit UIScrollView(CGRect frame = CGRectZero);
    ~UIScrollView() override;

    CGSize contentSize() const { return contentSize_; }
    virtual void setContentSize(CGSize size);
    // Told of every content size change (attached components such as a load-more footer follow it).
    static std::function<void(UIScrollView&)>& contentSizeChangeHook();
    CGPoint contentOffset() const { return bounds().origin; }
    // Moves the bounds origin and tells the delegate (scrollViewDidScroll; when animated, also
    // scrollViewDidEndScrollingAnimation). Setting the current offset again says nothing.
    void setContentOffset(CGPoint offset, bool animated = false);
    UIEdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(UIEdgeInsets insets) { contentInset_ = insets; }
    UIEdgeInsets scrollIndicatorInsets() const { return scrollIndicatorInsets_; }
    void setScrollIndicatorInsets(UIEdgeInsets insets) { scrollIndicatorInsets_ = insets; }

    // The offsets the content can be scrolled to: from -inset to content size + inset - bounds size.
    CGPoint minimumContentOffset() const;
    CGPoint maximumContentOffset() const;
    // The offset clamped to the scrollable range.
    CGPoint clampedContentOffset(CGPoint offset) const;
    // Scrolls so that the rect (content coordinates) is visible, moving as little as possible.
    void scrollRectToVisible(CGRect rect, bool animated);

    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool value) { alwaysBounceVertical_ = value; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool value) { alwaysBounceHorizontal_ = value; }
    bool showsVerticalScrollIndicator() const { return showsVerticalScrollIndicator_; }
    void setShowsVerticalScrollIndicator(bool value) { showsVerticalScrollIndicator_ = value; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontalScrollIndicator_; }
    void setShowsHorizontalScrollIndicator(bool value) { showsHorizontalScrollIndicator_ = value; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool value) { scrollsToTop_ = value; }
    UIScrollViewKeyboardDismissMode keyboardDismissMode() const { return keyboardDismissMode_; }
    void setKeyboardDismissMode(UIScrollViewKeyboardDismissMode mode) { keyboardDismissMode_ = mode; }

    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    void setDelegate(const std::shared_ptr<UIScrollViewDelegate>& delegate) { scrollDelegate_ = delegate; }
    std::shared_ptr<UIScrollViewDelegate> delegate() const { return scrollDelegate_.lock(); }

    // A user's drag that ends at `offset` (clamped unless bouncing past the edge is asked for, e.g. a pull
    // to refresh): willBeginDragging, didScroll at the end offset, didEndDragging(willDecelerate true),
    // willBeginDecelerating, didEndDecelerating. With paging, the offset snaps to a page. A disabled
    // scroll view does nothing. On-drag keyboard dismissal ends editing in the window.
    void dragTo(CGPoint offset, bool allowOverscroll = false);

    // A person's drag in steps, as the window's touch handling delivers it. Begin: stops a deceleration in
    // progress, dismisses the keyboard (on-drag mode) and calls willBeginDragging.
    void beginDraggingFromUser();
    // The finger moved by `translation` (points): the content follows on the axes it can scroll; past an
    // edge it follows at half the distance when bouncing and stops at the edge otherwise. didScroll.
    void dragFromUser(CGPoint translation);
    // The finger lifted with `velocity` (points per second, finger direction). didEndDragging says whether
    // the content decelerates: it does when thrown, when past an edge (it bounces back) and when paging
    // (it settles on a page). Deceleration runs on the main run loop's timers with didScroll at every
    // step, then didEndDecelerating.
    void endDraggingFromUser(CGPoint velocity);
    // A wheel or touchpad scroll by `delta` points (positive: towards the end), clamped to the range.
    void scrollByFromUser(CGPoint delta);
    // Whether a person's scroll can move the content along the axis (vertical when false).
    bool canScrollFromUser(bool horizontal) const;
    // Stops a deceleration in progress where it is (back in range); false when none was running.
    bool stopDeceleratingFromUser();
    // Told of a person's scrolling (drag moves, wheel, deceleration steps, the end of a drag).
    static std::function<void(UIScrollView&, UIScrollViewUserScroll)>& userScrollHook();

protected:
    // Called after every offset change, before the delegate hears of it (table views tile here).
    virtual void contentOffsetDidChange() {}
    std::shared_ptr<UIScrollViewDelegate> scrollDelegate() const { return scrollDelegate_.lock(); }

private:
    void moveContentOffset(CGPoint offset);
    void moveContentOffsetFromUser(CGPoint offset);
    void tellUserScroll(UIScrollViewUserScroll what);
    bool needsSettling() const;
    void startDecelerating(CGPoint velocity);
    void decelerationStep();
    void finishDecelerating();
    CGPoint pageTarget(CGPoint velocity) const;

    CGSize contentSize_{};
    UIEdgeInsets contentInset_{};
    UIEdgeInsets scrollIndicatorInsets_{};
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool showsVerticalScrollIndicator_ = true;
    bool showsHorizontalScrollIndicator_ = true;
    bool scrollEnabled_ = true;
    bool scrollsToTop_ = true;
    bool dragging_ = false;
    bool decelerating_ = false;
    UIScrollViewKeyboardDismissMode keyboardDismissMode_ = UIScrollViewKeyboardDismissMode::None;
    std::weak_ptr<UIScrollViewDelegate> scrollDelegate_;
    // The deceleration in progress (a repeating run-loop timer), its velocity in content direction and the
    // page it settles on when paging.
    uint64_t decelerationTimer_ = 0;
    CGPoint decelerationVelocity_{};
    double lastDecelerationTime_ = 0;
    CGPoint pagingTarget_{};
};
