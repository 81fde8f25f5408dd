#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "CGGeometry.h"
#include "Foundation/NSObject.h"

class UIView;

enum class UIGestureRecognizerState { Possible, Began, Changed, Ended, Cancelled, Failed };

// A recognizer attached to one view; its actions run when it recognizes its gesture on that view.
class UIGestureRecognizer : public NSObject {
public:
    using Action = std::function<void(UIGestureRecognizer&)>;

    UIGestureRecognizer() = default;
    explicit UIGestureRecognizer(Action action);

    void addTarget(Action action);
    void removeAllTargets() { actions_.clear(); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool value) { cancelsTouchesInView_ = value; }
    UIGestureRecognizerState state() const { return state_; }

    std::shared_ptr<UIView> view() const;
    UIView* viewPointer() const { return view_; }
    // Location of the last recognized gesture in the given view's coordinates (null: the window).
    CGPoint locationInView(const UIView* view) const;

    // Recognizes the gesture at a point in the attached view's coordinates and runs the actions.
    // Does nothing when disabled or not attached.
    void recognizeAtPoint(CGPoint pointInView);

private:
    friend class UIView;
    void attach(UIView* view) { view_ = view; }

    std::vector<Action> actions_;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    UIGestureRecognizerState state_ = UIGestureRecognizerState::Possible;
    UIView* view_ = nullptr;
    CGPoint location_{};
};
