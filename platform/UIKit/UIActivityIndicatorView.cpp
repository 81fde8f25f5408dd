#include "UIActivityIndicatorView.h"

#include "UIColor.h"

namespace {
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
    UIView::setHidden(true);
}

std::shared_ptr<UIActivityIndicatorView> UIActivityIndicatorView::create(UIActivityIndicatorViewStyle style) {
    return std::make_shared<UIActivityIndicatorView>(style);
}

void UIActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    if (!animating_) setHidden(hides);
}

void UIActivityIndicatorView::startAnimating() {
    animating_ = true;
    setHidden(false);
}

void UIActivityIndicatorView::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

CGSize UIActivityIndicatorView::sizeThatFits(CGSize) const {
    double side = sideForStyle(style_);
    return {side, side};
}
