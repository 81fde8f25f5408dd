#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Foundation/NSNotificationCenter.h"
#include "RetryableScreen.h"
#include "UIKit/UIViewController.h"

class UIBarButtonItem;

// Base of the app's screens: the common background, a title-less back button for the screens pushed
// from it, no rotation, the first-load overlays and shortcuts for observing notifications.
// Screens must be owned by a shared_ptr.
class BaseViewController : public UIViewController, public RetryableScreen {
public:
    // Called on the screen that registered it, with the notification.
    using NotificationAction = std::function<void(BaseViewController& screen, const NSNotification& notification)>;

    BaseViewController() = default;
    // From the nib of that name (when one is registered).
    explicit BaseViewController(std::string nibName) : UIViewController(std::move(nibName)) {}

    void viewDidLoad() override;
    void didReceiveMemoryWarning() override;
    bool shouldAutorotate() const override { return false; }

    // The full-screen loading overlay; screens with their own progress display replace these two.
    virtual void startLoading();
    virtual void stopLoading();
    // The full-screen error overlay; a tap on it calls retryRequest.
    void requestError();
    void requestSuccess();

    // Observes the notification of that name (from `object` only, when given) at the default centre.
    // The registration holds the screen weakly and lasts until removeNotification; it needs the screen
    // to be owned by a shared_ptr already (awakeFromNib, viewDidLoad or later, not the constructor).
    void addNotification(const std::string& name, NotificationAction action,
                         const std::shared_ptr<NSObject>& object = nullptr);
    template <class Screen>
    void addNotification(const std::string& name, void (Screen::*selector)(const NSNotification&),
                         const std::shared_ptr<NSObject>& object = nullptr) {
        addNotification(
            name,
            [selector](BaseViewController& screen, const NSNotification& notification) {
                if (auto* target = dynamic_cast<Screen*>(&screen)) (target->*selector)(notification);
            },
            object);
    }
    // Ends this screen's observation of the name. The default centre removes by name only, so a
    // sender given here ends the observations of that name from every sender.
    void removeNotification(const std::string& name, const std::shared_ptr<NSObject>& object = nullptr);

protected:
    // A plain bar button item with an empty title and no action: the back button of pushed screens.
    static std::shared_ptr<UIBarButtonItem> makeTitlelessBackItem();
};
