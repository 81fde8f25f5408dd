/*
 * Makes the image view a tap target: addTarget turns on interaction, swaps in one new tap
 * recognizer that calls handleTap, and keeps the target only weakly, so a tap after the target is
 * gone, or before any action is set, does nothing.
 */
#include "Common/Views/XPClickEnableImageView.h"

#include "UIKit/UITapGestureRecognizer.h"

std::shared_ptr<XPClickEnableImageView> XPClickEnableImageView::create(CGRect frame) {
    return std::make_shared<XPClickEnableImageView>(frame);
}

void XPClickEnableImageView::addTarget(const std::shared_ptr<NSObject>& target, Action action) {
    setUserInteractionEnabled(true);
    // Without this, a second addTarget would leave two recognizers, and each tap would run the
    // action twice.
    if (auto previous = tapGestureRecoginzer_.lock()) removeGestureRecognizer(previous);
    // The recognizer belongs to this view: it refers back to it without owning it.
    auto recognizer = std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer& tap) { handleTap(tap); });
    addGestureRecognizer(recognizer);
    tapGestureRecoginzer_ = recognizer;
    target_ = target;
    action_ = std::move(action);
}

void XPClickEnableImageView::handleTap(UIGestureRecognizer&) {
    auto target = target_.lock();
    if (!action_ || !target) return;
    action_(*target, *this);
}
