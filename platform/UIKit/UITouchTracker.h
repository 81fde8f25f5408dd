#pragma once
#include <memory>
#include <vector>

#include "CGGeometry.h"

class UIView;
class UIWindow;
class UIControl;
class UIScrollView;

enum class UITouchPhase { Began, Moved, Ended, Cancelled };

// One finger on the screen, fed a touch's phases with points in screen coordinates (a mouse is such a
// finger). The touch goes to the front-most shown window that takes it by hit testing. A touch that
// stays put is a tap: a control is highlighted while pressed and fires on release near it, anything else
// is tapped through the window (tap recognizers, table rows). A touch that moves further than a few points
// along an axis a scroll view under it can scroll becomes a drag of that scroll view (with its drag,
// deceleration and bounce), and the control it started on is cancelled. A touch on a decelerating scroll
// view stops it and taps nothing. A control that takes drags (the date wheel) gets a drag that starts on
// it before any scroll view under it, and a wheel scroll over it likewise. While the application ignores
// interaction events (a screen sliding in) no window takes a touch or a wheel scroll, and a touch already
// down is cancelled.
class UITouchTracker {
public:
    // Distance a touch moves before it counts as a drag.
    static constexpr double kDragSlop = 8;
    // Points one notch of a mouse wheel scrolls.
    static constexpr double kWheelNotch = 48;

    void touch(UITouchPhase phase, CGPoint pointInScreen);
    // A wheel or touchpad scroll at the point: the innermost scroll view under it that can still move that
    // way scrolls by `delta` points (positive: towards the content's end). False when none could.
    bool scroll(CGPoint pointInScreen, CGPoint delta);
    // A zoom by `factor` at the point (Ctrl + wheel): the innermost control under it that zooms takes it.
    bool zoom(CGPoint pointInScreen, double factor);
    // A double tap at the point (a double click, after its taps): the innermost control under it is told.
    void doubleTap(CGPoint pointInScreen);
    bool isTouching() const { return touching_; }
    bool isDragging() const { return static_cast<bool>(dragged_.lock()) || static_cast<bool>(draggedControl_.lock()); }

    // The window a touch at the point goes to: the front-most shown, interactive window whose hit test
    // finds a view there; none while the application ignores interaction events.
    static std::shared_ptr<UIWindow> windowForTouchAtPoint(CGPoint pointInScreen);

private:
    void began(CGPoint point);
    void moved(CGPoint point);
    void ended(CGPoint point);
    void cancelled();
    bool startDragging(CGPoint point);
    bool startDraggingControl(bool horizontal);
    void noteSample(CGPoint point);
    CGPoint velocity() const;
    CGPoint inWindow(CGPoint pointInScreen) const;
    void reset();

    struct Sample {
        CGPoint point;
        double time;
    };

    bool touching_ = false;
    bool tapPossible_ = false;
    std::weak_ptr<UIWindow> window_;
    std::weak_ptr<UIView> hitView_;
    std::weak_ptr<UIControl> control_;
    std::weak_ptr<UIScrollView> dragged_;
    std::weak_ptr<UIControl> draggedControl_;
    CGPoint start_{};
    CGPoint last_{};
    std::vector<Sample> samples_;
};
