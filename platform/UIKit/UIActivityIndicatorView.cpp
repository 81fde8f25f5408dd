/*
 * Implements the spinner. The constructor sizes it by style and starts it hidden. Start and stop
 * keep one process-wide list of the spinners animating now. Static helpers turn a clock reading
 * into the leading tick and the wait until the next one. isAnyAnimatingOnScreen walks that list
 * and checks each spinner's superview chain up to a window. The destructor takes the spinner off
 * the list.
 */
#include "UIActivityIndicatorView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "UIColor.h"
#include "UIWindow.h"

namespace {
// The spinners animating now (main thread only).
std::vector<const UIActivityIndicatorView*>& animatingSpinners() {
    // A function-local static holding raw pointers. startAnimating adds an entry only when the
    // spinner was stopped, and stopAnimating and the destructor remove it, so no pointer outlives
    // its spinner.
    static std::vector<const UIActivityIndicatorView*> spinners;
    return spinners;
}

bool isShown(const UIView& view) {
    const UIView* top = &view;
    // Walks up through the superviews. A hidden view, or one with alpha under 0.01, anywhere on
    // the chain means not shown. `top` ends as the root of the tree.
    for (const UIView* v = &view; v; v = v->superviewPointer()) {
        if (v->isHidden() || v->alpha() < 0.01) return false;
        top = v;
    }
    // Shown only when that root is a window; a view tree that is not in a window has some other
    // root.
    return dynamic_cast<const UIWindow*>(top) != nullptr;
}

double sideForStyle(UIActivityIndicatorViewStyle style) {
    return style == UIActivityIndicatorViewStyle::WhiteLarge ? 37 : 20;
}

std::shared_ptr<UIColor> colorForStyle(UIActivityIndicatorViewStyle style) {
    return style == UIActivityIndicatorViewStyle::Gray ? UIColor::grayColor() : UIColor::whiteColor();
}
}  // namespace

UIActivityIndicatorView::UIActivityIndicatorView(UIActivityIndicatorViewStyle style)
    : UIView(CGRectMake(0, 0, sideForStyle(style), sideForStyle(style))), style_(style), color_(colorForStyle(style)) {
    setUserInteractionEnabled(false);
    // Starts hidden, which fits hidesWhenStopped_ defaulting to true while not animating.
    UIView::setHidden(true);
}

UIActivityIndicatorView::~UIActivityIndicatorView() { std::erase(animatingSpinners(), this); }

std::shared_ptr<UIActivityIndicatorView> UIActivityIndicatorView::create(UIActivityIndicatorViewStyle style) {
    return std::make_shared<UIActivityIndicatorView>(style);
}

void UIActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    // Applied only while stopped. While animating, the spinner stays visible and the new value
    // takes effect at the next stopAnimating.
    if (!animating_) setHidden(hides);
}

void UIActivityIndicatorView::startAnimating() {
    if (!animating_) animatingSpinners().push_back(this);
    animating_ = true;
    setHidden(false);
}

void UIActivityIndicatorView::stopAnimating() {
    if (animating_) std::erase(animatingSpinners(), this);
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

int UIActivityIndicatorView::leadingTickAt(double seconds) {
    // Counts whole twelfths of a second. At 2.5 s, floor(30) = 30, and 30 mod 12 gives tick 6. A
    // NaN or infinite time gives tick 0.
    double steps = std::floor(seconds * kTickCount / kTurnSeconds);
    if (!std::isfinite(steps)) return 0;
    // The second fmod with +12 folds negative counts into 0..11. At -0.05 s, steps = -1, fmod
    // gives -1, adding 12 gives 11, so the tick is 11.
    return static_cast<int>(std::fmod(std::fmod(steps, kTickCount) + kTickCount, kTickCount));
}

double UIActivityIndicatorView::secondsUntilNextTickAt(double seconds) {
    constexpr double step = kTurnSeconds / kTickCount;
    // At 0.1 s the step is 1/12, floor(1.2) + 1 = 2, and next = 0.1667, so the result is about
    // 0.0667. max guards against rounding, and a non-finite time waits one full step.
    double next = (std::floor(seconds / step) + 1) * step;
    return std::isfinite(next) ? std::max(0.0, next - seconds) : step;
}

bool UIActivityIndicatorView::isAnyAnimatingOnScreen() {
    const auto& spinners = animatingSpinners();
    // True at the first shown spinner; an empty list gives false.
    return std::any_of(spinners.begin(), spinners.end(), [](const auto* spinner) { return isShown(*spinner); });
}

CGSize UIActivityIndicatorView::sizeThatFits(CGSize) const {
    double side = sideForStyle(style_);
    return {side, side};
}
