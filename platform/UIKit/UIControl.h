#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "UIView.h"

using UIControlState = unsigned;
inline constexpr UIControlState UIControlStateNormal = 0;
inline constexpr UIControlState UIControlStateHighlighted = 1 << 0;
inline constexpr UIControlState UIControlStateDisabled = 1 << 1;
inline constexpr UIControlState UIControlStateSelected = 1 << 2;

using UIControlEvents = uint64_t;
inline constexpr UIControlEvents UIControlEventTouchDown = 1 << 0;
inline constexpr UIControlEvents UIControlEventTouchDownRepeat = 1 << 1;
inline constexpr UIControlEvents UIControlEventTouchDragInside = 1 << 2;
inline constexpr UIControlEvents UIControlEventTouchDragOutside = 1 << 3;
inline constexpr UIControlEvents UIControlEventTouchDragEnter = 1 << 4;
inline constexpr UIControlEvents UIControlEventTouchDragExit = 1 << 5;
inline constexpr UIControlEvents UIControlEventTouchUpInside = 1 << 6;
inline constexpr UIControlEvents UIControlEventTouchUpOutside = 1 << 7;
inline constexpr UIControlEvents UIControlEventTouchCancel = 1 << 8;
inline constexpr UIControlEvents UIControlEventValueChanged = 1 << 12;
inline constexpr UIControlEvents UIControlEventEditingDidBegin = 1 << 16;
inline constexpr UIControlEvents UIControlEventEditingChanged = 1 << 17;
inline constexpr UIControlEvents UIControlEventEditingDidEnd = 1 << 18;
inline constexpr UIControlEvents UIControlEventEditingDidEndOnExit = 1 << 19;
inline constexpr UIControlEvents UIControlEventAllTouchEvents = 0x0FFF;
inline constexpr UIControlEvents UIControlEventAllEditingEvents = 0xF0000;
inline constexpr UIControlEvents UIControlEventAllEvents = 0xFFFFFFFF;

enum class UIControlContentHorizontalAlignment { Center, Left, Right, Fill };
enum class UIControlContentVerticalAlignment { Center, Top, Bottom, Fill };

// A view with target–action: closures registered for events run, in registration order, when the control
// sends those events. A disabled control sends nothing.
class UIControl : public UIView {
public:
    using Action = std::function<void(UIControl&)>;
    using TargetToken = uint64_t;

    explicit UIControl(CGRect frame = CGRectZero);

    TargetToken addTarget(Action action, UIControlEvents events);
    // Removes the registration of the token for the given events (all events by default).
    void removeTarget(TargetToken token, UIControlEvents events = UIControlEventAllEvents);
    void removeAllTargets();
    size_t targetCount(UIControlEvents events = UIControlEventAllEvents) const;
    virtual void sendActionsForControlEvents(UIControlEvents events);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    UIControlState state() const;

    UIControlContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
    void setContentHorizontalAlignment(UIControlContentHorizontalAlignment a) {
        horizontalAlignment_ = a;
        setNeedsLayout();
    }
    UIControlContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
    void setContentVerticalAlignment(UIControlContentVerticalAlignment a) {
        verticalAlignment_ = a;
        setNeedsLayout();
    }

    // A user's tap inside the control (the test host and UIWindow::sendTapAtPoint call it): touch down,
    // highlighted while pressed, then touch up inside. Nothing when disabled.
    virtual void handleTapFromUser(CGPoint pointInView);

    // A person's touch in steps, as the window's touch handling delivers it (points in the control's
    // coordinates). Begin highlights and sends TouchDown (false, and nothing, when disabled); continue
    // keeps the highlight while the finger is near the control (DragInside / DragOutside); end sends
    // TouchUpInside or TouchUpOutside; cancel (a scroll took the touch over) sends TouchCancel.
    bool beginTrackingFromUser(CGPoint pointInView);
    void continueTrackingFromUser(CGPoint pointInView);
    virtual void endTrackingFromUser(CGPoint pointInView);
    void cancelTrackingFromUser();
    bool isTracking() const { return tracking_; }
    // Whether a finger at the point still counts as on the control (its bounds plus a margin).
    bool isTouchNear(CGPoint pointInView) const;

    // A control that a dragging finger turns (the date wheel) takes a drag along the axis before any
    // scroll view under it: answering true takes the drag (the control's tracking is cancelled), which
    // then goes to dragFromUser and ends with endDragFromUser.
    virtual bool beginDragFromUser(CGPoint /*startInView*/, bool /*horizontal*/) { return false; }
    // The finger moved by `translation` points since the last call.
    virtual void dragFromUser(CGPoint /*translation*/) {}
    // The finger lifted with `velocity` (points per second); zero when the touch was cancelled.
    virtual void endDragFromUser(CGPoint /*velocity*/) {}
    // A wheel or touchpad scroll by `delta` over the point (positive: towards the end); true when the
    // control took it, so that no scroll view under it scrolls.
    virtual bool scrollFromUser(CGPoint /*pointInView*/, CGPoint /*delta*/) { return false; }
    // A zoom by `factor` about the point (Ctrl + wheel, as a pinch); true when the control took it.
    virtual bool zoomFromUser(CGPoint /*pointInView*/, double /*factor*/) { return false; }
    // A double tap at the point (a double click), after its two taps.
    virtual void doubleTapFromUser(CGPoint /*pointInView*/) {}

protected:
    virtual void stateDidChange() {}

private:
    struct Target {
        TargetToken token;
        Action action;
        UIControlEvents events;
    };
    std::vector<Target> targets_;
    TargetToken nextToken_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    UIControlContentHorizontalAlignment horizontalAlignment_ = UIControlContentHorizontalAlignment::Center;
    UIControlContentVerticalAlignment verticalAlignment_ = UIControlContentVerticalAlignment::Center;
};
