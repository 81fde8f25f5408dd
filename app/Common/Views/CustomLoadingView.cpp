/*
 * Shows and hides a modal progress box on a host view through static calls. One caption string,
 * shared by every box, is read when a box is built and reset to the default on each hide. The
 * hosted-view tag ties show and hide together.
 */
#include "CustomLoadingView.h"

#include <cmath>

#include "UIKit/UIActivityIndicatorView.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreenChange.h"

namespace {

// A function-local static, set from the default on first use; it holds the caption for all boxes.
std::string& currentLoadingText() {
    static std::string text = CustomLoadingView::kDefaultLoadingText;
    return text;
}

}  // namespace

CustomLoadingView::CustomLoadingView(CGRect frame) : UIView(frame) {
    setBackgroundColor(UIColor::colorWithWhite(0, 0.7));
    setClipsToBounds(true);
    setCornerRadius(7);

    indicator_ = UIActivityIndicatorView::create(UIActivityIndicatorViewStyle::WhiteLarge);
    // A 37-point spinner at x 26 sits about centred in the 90-point box (26 + 18.5 = 44.5).
    indicator_->setFrame(CGRectMake(26, 15, 37, 37));
    addSubview(indicator_);

    label_ = UILabel::create(CGRectZero);
    label_->setBackgroundColor(UIColor::clearColor());
    label_->setTextAlignment(NSTextAlignment::Center);
    label_->setFont(UIFont::systemFontOfSize(13));
    label_->setTextColor(UIColor::whiteColor());
    // The caption is read only here, so setLoadingText changes boxes built after the call, not one
    // already shown.
    label_->setText(currentLoadingText());
    label_->sizeToFit();
    label_->setFrame(CGRectMake(0, 60, kBoxSide, label_->frame().size.height));
    addSubview(label_);
}

void CustomLoadingView::startLoading() { indicator_->startAnimating(); }

void CustomLoadingView::setLoadingText(const std::string& text) { currentLoadingText() = text; }

const std::string& CustomLoadingView::loadingText() { return currentLoadingText(); }

void CustomLoadingView::showLoadingViewAddToView(const std::shared_ptr<UIView>& host) {
    showLoadingViewAddToView(host, CGPointZero, false);
}

void CustomLoadingView::showLoadingViewAddToView(const std::shared_ptr<UIView>& host, CGPoint center) {
    showLoadingViewAddToView(host, center, false);
}

void CustomLoadingView::showLoadingViewAddToView(const std::shared_ptr<UIView>& host, bool coverFlag) {
    showLoadingViewAddToView(host, CGPointZero, coverFlag);
}

void CustomLoadingView::showLoadingViewAddToView(const std::shared_ptr<UIView>& host, CGPoint center, bool coverFlag) {
    // A host that already holds a view with the hosted tag keeps that view and gets no second box.
    if (!host || host->viewWithTag(kHostedViewTag)) return;
    if (center.x == 0 || center.y == 0) {
        CGRect bounds = host->bounds();
        center = CGPointMake(bounds.size.width * 0.5, bounds.size.height * 0.5);
    }
    // Truncated to whole points, e.g. a host 375 wide gives a centre x of 187.5 and then 187.
    center = CGPointMake(std::trunc(center.x), std::trunc(center.y));

    auto box = std::make_shared<CustomLoadingView>(CGRectMake(0, 0, kBoxSide, kBoxSide));
    box->setCenter(center);
    box->startLoading();
    box->setTag(kBoxTag);

    if (coverFlag) {
        auto cover = UIView::create(host->bounds());
        cover->setTag(kHostedViewTag);
        cover->addSubview(box);
        host->addSubview(cover);
    } else {
        // Without a cover the box's own tag is replaced by the hosted tag, so kBoxTag survives
        // only on a box inside a cover.
        box->setTag(kHostedViewTag);
        host->addSubview(box);
    }
    UIScreenChange::noteBegan();
}

void CustomLoadingView::hideLoadingViewForView(const std::shared_ptr<UIView>& host) {
    // The caption goes back to the default even when there is no host or nothing to remove.
    currentLoadingText() = kDefaultLoadingText;
    if (!host) return;
    auto shown = host->viewWithTag(kHostedViewTag);
    if (!shown) return;
    shown->removeFromSuperview();
    UIScreenChange::noteBegan();
}
