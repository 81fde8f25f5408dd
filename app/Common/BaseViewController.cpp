/*
 * Gives every screen the theme background and installs the title-less back item that the
 * navigation stack shows on screens pushed above it. The overlay methods forward to ScreenOverlays
 * with this screen. Notification registration wraps the action with weakBind before handing it to
 * the default centre.
 */
#include "BaseViewController.h"

#include "AppTheme.h"
#include "Foundation/Check.h"
#include "Foundation/WeakBind.h"
#include "ScreenOverlays.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UINavigationItem.h"
#include "UIKit/UIView.h"

void BaseViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    view()->setBackgroundColor(AppTheme::defaultViewColor());
    navigationItem()->setBackBarButtonItem(makeTitlelessBackItem());
}

void BaseViewController::didReceiveMemoryWarning() { UIViewController::didReceiveMemoryWarning(); }

std::shared_ptr<UIBarButtonItem> BaseViewController::makeTitlelessBackItem() {
    return UIBarButtonItem::itemWithTitle("", UIBarButtonItemStyle::Plain, nullptr);
}

void BaseViewController::startLoading() { ScreenOverlays::startLoading(*this); }

void BaseViewController::stopLoading() { ScreenOverlays::stopLoading(*this); }

void BaseViewController::requestError() { ScreenOverlays::requestError(*this); }

void BaseViewController::requestSuccess() { ScreenOverlays::requestSuccess(*this); }

void BaseViewController::addNotification(const std::string& name, NotificationAction action,
                                         const std::shared_ptr<NSObject>& object) {
    // weak_from_this is empty until a shared_ptr owns the screen, so a call from the constructor
    // fails the check.
    auto self = std::dynamic_pointer_cast<BaseViewController>(weak_from_this().lock());
    CARIVO_CHECK(self, "addNotification needs a screen owned by a shared_ptr");
    // An empty action registers nothing, and nothing is reported.
    if (!action) return;
    NSNotificationCenter::defaultCenter().addObserver(self, name, weakBind(self, std::move(action)), object);
}

void BaseViewController::removeNotification(const std::string& name, const std::shared_ptr<NSObject>&) {
    // The sender argument is ignored.
    NSNotificationCenter::defaultCenter().removeObserver(this, name);
}
