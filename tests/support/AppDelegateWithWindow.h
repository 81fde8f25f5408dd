#pragma once
#include <memory>
#include <utility>

#include "UIKit/UIApplication.h"
#include "UIKit/UIWindow.h"

// An app delegate that only answers the window it was given: for code that looks up the app's window
// through the delegate.
class AppDelegateWithWindow : public UIApplicationDelegate {
public:
    explicit AppDelegateWithWindow(std::shared_ptr<UIWindow> window) : window_(std::move(window)) {}
    std::shared_ptr<UIWindow> window() const override { return window_; }

private:
    std::shared_ptr<UIWindow> window_;
};
