/*
 * Stores event-masked action callbacks behind tokens, folds the enabled, selected and highlighted
 * flags into a state bitmask, and turns the user's tracking calls into highlight changes and
 * control events. Each tracking step holds a strong reference to the control, so an action that
 * drops the control's last owner cannot destroy it mid-call.
 */
#include "UIControl.h"

UIControl::UIControl(CGRect frame) : UIView(frame) {}

UIControl::TargetToken UIControl::addTarget(Action action, UIControlEvents events) {
    // Registers nothing and returns 0 for an empty action or an empty event mask.
    if (!action || events == 0) return 0;
    TargetToken token = nextToken_++;
    targets_.push_back({token, std::move(action), events});
    return token;
}

void UIControl::removeTarget(TargetToken token, UIControlEvents events) {
    for (auto& target : targets_) {
        // Clears only the given event bits; a target left with no events is removed, so removing
        // one event keeps the others.
        if (target.token == token) target.events &= ~events;
    }
    std::erase_if(targets_, [](const Target& target) { return target.events == 0; });
}

void UIControl::removeAllTargets() { targets_.clear(); }

size_t UIControl::targetCount(UIControlEvents events) const {
    size_t count = 0;
    for (const auto& target : targets_) {
        // Counts targets sharing any bit with the mask.
        if (target.events & events) ++count;
    }
    return count;
}

void UIControl::sendActionsForControlEvents(UIControlEvents events) {
    // A disabled control sends no events at all.
    if (!enabled_) return;
    auto keepAlive = weak_from_this().lock();
    // Copy: an action may add or remove targets.
    auto targets = targets_;
    for (auto& target : targets) {
        // A target removed during dispatch still runs this round, and one added does not.
        if (target.events & events) target.action(*this);
    }
}

void UIControl::setEnabled(bool enabled) {
    // stateDidChange runs only on a real change.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    stateDidChange();
}

void UIControl::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    stateDidChange();
}

void UIControl::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    stateDidChange();
}

UIControlState UIControl::state() const {
    UIControlState state = UIControlStateNormal;
    if (highlighted_) state |= UIControlStateHighlighted;
    if (!enabled_) state |= UIControlStateDisabled;
    if (selected_) state |= UIControlStateSelected;
    return state;
}

void UIControl::handleTapFromUser(CGPoint pointInView) {
    auto keepAlive = weak_from_this().lock();
    // A tap is a begin and an end at one point: TouchDown, then TouchUpInside unless the point
    // lies beyond the margin.
    if (beginTrackingFromUser(pointInView)) endTrackingFromUser(pointInView);
}

namespace {
// How far outside its bounds a finger still counts as on the control.
constexpr double kTouchMargin = 70;
}  // namespace

bool UIControl::isTouchNear(CGPoint pointInView) const {
    // Example: bounds 0,0,100,44 accept points from (-70,-70) to (170,114).
    return CGRectContainsPoint(CGRectInset(bounds(), -kTouchMargin, -kTouchMargin), pointInView);
}

bool UIControl::beginTrackingFromUser(CGPoint) {
    // Returns false with no events when disabled, so handleTapFromUser ends nothing.
    if (!enabled_) return false;
    auto keepAlive = weak_from_this().lock();
    tracking_ = true;
    // Highlighting comes before TouchDown, so actions see the highlighted state.
    setHighlighted(true);
    sendActionsForControlEvents(UIControlEventTouchDown);
    return true;
}

void UIControl::continueTrackingFromUser(CGPoint pointInView) {
    if (!tracking_) return;
    auto keepAlive = weak_from_this().lock();
    bool near = isTouchNear(pointInView);
    // Enter and exit fire only when crossing the margin; inside and outside fire on every move.
    if (near != highlighted_) {
        setHighlighted(near);
        sendActionsForControlEvents(near ? UIControlEventTouchDragEnter : UIControlEventTouchDragExit);
    }
    sendActionsForControlEvents(near ? UIControlEventTouchDragInside : UIControlEventTouchDragOutside);
}

void UIControl::endTrackingFromUser(CGPoint pointInView) {
    if (!tracking_) return;
    auto keepAlive = weak_from_this().lock();
    tracking_ = false;
    // Unhighlights before the final event, which the release point decides.
    setHighlighted(false);
    sendActionsForControlEvents(isTouchNear(pointInView) ? UIControlEventTouchUpInside : UIControlEventTouchUpOutside);
}

void UIControl::cancelTrackingFromUser() {
    if (!tracking_) return;
    auto keepAlive = weak_from_this().lock();
    tracking_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(UIControlEventTouchCancel);
}
