#pragma once
#include <functional>
#include <memory>

#include "UIView.h"

class UIViewController;
class UIControl;

inline constexpr double UIWindowLevelNormal = 0;
inline constexpr double UIWindowLevelStatusBar = 1000;
inline constexpr double UIWindowLevelAlert = 2000;

// A root of the view tree. Windows start hidden; showing one registers it with the shared application
// (weakly). It tracks its first responder: at most one per window.
class UIWindow : public UIView {
public:
    explicit UIWindow(CGRect frame = CGRectZero);
    ~UIWindow() override;

    static std::shared_ptr<UIWindow> create(CGRect frame = CGRectZero);

    std::shared_ptr<UIViewController> rootViewController() const { return rootViewController_; }
    // Calls rootViewControllerInstallHook() (set by the controller layer, which puts the controller's view
    // into the window) and then stores the controller. During the hook rootViewController() still answers
    // the previous root.
    void setRootViewController(std::shared_ptr<UIViewController> controller);
    static std::function<void(UIWindow&, const std::shared_ptr<UIViewController>&)>& rootViewControllerInstallHook();

    // Shows the window and makes it the application's key window.
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    virtual void becomeKeyWindow() {}
    virtual void resignKeyWindow() {}
    double windowLevel() const { return windowLevel_; }
    void setWindowLevel(double level) { windowLevel_ = level; }
    void setHidden(bool hidden) override;

    // The current first responder in this window, if any.
    std::shared_ptr<UIResponder> firstResponder() const { return firstResponder_.lock(); }
    // Used by UIView's first-responder operations. A first responder that resigns is remembered (weakly).
    void setFirstResponder(const std::shared_ptr<UIResponder>& responder);
    // The last first responder that resigned, while it lives (a desktop form's Tab goes on from it after
    // a button took the focus away).
    std::shared_ptr<UIResponder> lastFirstResponder() const { return lastFirstResponder_.lock(); }

    // A user's tap at a point in window coordinates: hit tests, then walks from the hit view up to the
    // window; the first view with an enabled tap recognizer fires its recognizers, the first control
    // handles the tap as a touch up inside (a disabled control swallows it), the first table cell selects
    // its row in its table. Returns whether anything received the tap.
    bool sendTapAtPoint(CGPoint pointInWindow);
    // The control a touch at the point goes to (the one sendTapAtPoint would tap), if it is a control.
    std::shared_ptr<UIControl> controlForTouchAtPoint(CGPoint pointInWindow);

private:
    // The view that receives a tap at the point: the first on the way up from the hit view that has an
    // enabled tap recognizer, is a control or is a table cell.
    std::shared_ptr<UIView> tapReceiverAtPoint(CGPoint pointInWindow);

    std::shared_ptr<UIViewController> rootViewController_;
    double windowLevel_ = UIWindowLevelNormal;
    std::weak_ptr<UIResponder> firstResponder_;
    std::weak_ptr<UIResponder> lastFirstResponder_;
};
