/*
 * Keeps a recognizer's actions and runs them when the view reports a recognized point. The view
 * attaches itself through attach, and the recognizer keeps only a raw pointer to it.
 */
#include "UIGestureRecognizer.h"

#include "UIView.h"

UIGestureRecognizer::UIGestureRecognizer(Action action) { addTarget(std::move(action)); }

void UIGestureRecognizer::addTarget(Action action) {
    if (action) actions_.push_back(std::move(action));
}

std::shared_ptr<UIView> UIGestureRecognizer::view() const {
    if (!view_) return nullptr;
    return std::dynamic_pointer_cast<UIView>(view_->weak_from_this().lock());
}

CGPoint UIGestureRecognizer::locationInView(const UIView* view) const {
    if (!view_) return location_;
    return view_->convertPointToView(location_, view);
}

void UIGestureRecognizer::recognizeAtPoint(CGPoint pointInView) {
    if (!enabled_ || !view_) return;
    // Holds a strong reference, when one exists, so an action that drops the recognizer cannot
    // destroy it mid-loop.
    auto keepAlive = weak_from_this().lock();
    location_ = pointInView;
    state_ = UIGestureRecognizerState::Ended;
    // Iterates a copy so actions that add or remove targets do not invalidate the loop.
    auto actions = actions_;
    for (auto& action : actions) action(*this);
    // Ended holds only while the actions run.
    state_ = UIGestureRecognizerState::Possible;
}
