/*
 * Builds the toolbar's three buttons once it wakes from the nib and forwards each touch-up to the
 * matching closure through a weak binding, so a tap after the toolbar is gone does nothing. The
 * follow and support buttons can be enabled or disabled. The follow state swaps the follow
 * button's icon, title and title colour. The setters store their flag first and touch a button
 * only once it exists.
 */
#include "Modules/Detail/DetailToolBar.h"

#include "Common/AppTheme.h"
#include "Common/ImageCache.h"
#include "Common/UIKitHelpers.h"
#include "Foundation/WeakBind.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"
#include "UIKit/UILabel.h"

namespace {

constexpr long kToolTitleColor = 0x6C7A81;
const char* const kFollowTitle = "关  注";
const char* const kFollowedTitle = "已关注";

// Builds an icon-plus-title button 50 points high; the -5 image inset and +5 title inset shift the
// icon left and the title right, spacing them apart.
std::shared_ptr<UIButton> makeToolButton(const std::string& imageName, const std::string& title, double width) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setImage(UIImage::imageNamed(imageName), UIControlStateNormal);
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(colorWithHexValue(kToolTitleColor), UIControlStateNormal);
    button->setBounds(CGRectMake(0, 0, width, 50));
    button->setImageEdgeInsets(UIEdgeInsets{0, -5, 0, 0});
    button->setTitleEdgeInsets(UIEdgeInsets{0, 5, 0, 0});
    button->titleLabel()->setFont(defaultFont(13));
    return button;
}

}  // namespace

void DetailToolBar::awakeFromNib() {
    UIToolbar::awakeFromNib();
    buildButtons();
}

void DetailToolBar::buildButtons() {
    supportButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    supportButton_->setBackgroundImage(ImageCache::imageWithColor(AppTheme::themeColor()), UIControlStateNormal);
    // The disabled background switches to the light text colour, which is how the support button
    // looks when it is turned off for a project that is not running.
    supportButton_->setBackgroundImage(ImageCache::imageWithColor(AppTheme::lightTextColor()), UIControlStateDisabled);
    supportButton_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    supportButton_->setTitle("我要支持", UIControlStateNormal);
    supportButton_->setBounds(CGRectMake(0, 0, 110, 50));
    supportButton_->titleLabel()->setFont(defaultFont(15));

    subscribeButton_ = makeToolButton("like.png", kFollowTitle, 80);
    shareButton_ = makeToolButton("share_icon.png", "分 享", 70);

    // Each target captures the toolbar weakly and calls its closure through call, which copies the
    // closure first.
    supportButton_->addTarget(weakBind(this, [](DetailToolBar& self, UIControl&) { call(self.donateCallBack); }),
                              UIControlEventTouchUpInside);
    subscribeButton_->addTarget(weakBind(this, [](DetailToolBar& self, UIControl&) { call(self.subscribeCallBack); }),
                                UIControlEventTouchUpInside);
    shareButton_->addTarget(weakBind(this, [](DetailToolBar& self, UIControl&) { call(self.shareCallBack); }),
                            UIControlEventTouchUpInside);

    // Follow and share sit on the leading side; the flexible space pushes support to the trailing
    // side, and a negative fixed space follows it.
    setItems({UIBarButtonItem::itemWithCustomView(subscribeButton_), UIBarButtonItem::itemWithCustomView(shareButton_),
              UIBarButtonItem::flexibleSpace(), UIBarButtonItem::itemWithCustomView(supportButton_),
              UIBarButtonItem::fixedSpace(-20)});
}

void DetailToolBar::call(const CallBack& callBack) {
    // A copy: the closure may release the screen that owns this toolbar.
    if (auto copy = callBack) copy();
}

void DetailToolBar::setSubscribeButtonEnable(bool enable) {
    subscribeButtonEnable_ = enable;
    if (subscribeButton_) subscribeButton_->setEnabled(enable);
}

void DetailToolBar::setSupportButtonEnable(bool enable) {
    supportButtonEnable_ = enable;
    if (supportButton_) supportButton_->setEnabled(enable);
}

// The flag is kept even before the buttons exist; the restyle then returns without touching
// anything.
void DetailToolBar::setIsSubscribe(bool subscribed) {
    isSubscribe_ = subscribed;
    restyleSubscribeButton();
}

void DetailToolBar::restyleSubscribeButton() {
    if (!subscribeButton_) return;
    // When followed, the highlighted icon is used for both the normal and highlighted states, and
    // the followed title is shown in the theme colour. Otherwise the plain icon and the tool title
    // colour come back.
    if (isSubscribe_) {
        auto image = UIImage::imageNamed("like_h.png");
        subscribeButton_->setImage(image, UIControlStateNormal);
        subscribeButton_->setImage(image, UIControlStateHighlighted);
        subscribeButton_->setTitle(kFollowedTitle, UIControlStateNormal);
        subscribeButton_->setTitleColor(AppTheme::themeColor(), UIControlStateNormal);
    } else {
        subscribeButton_->setImage(UIImage::imageNamed("like.png"), UIControlStateNormal);
        subscribeButton_->setTitle(kFollowTitle, UIControlStateNormal);
        subscribeButton_->setTitleColor(colorWithHexValue(kToolTitleColor), UIControlStateNormal);
    }
}
