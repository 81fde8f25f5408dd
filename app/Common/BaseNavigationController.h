#pragma once
#include "UIKit/UINavigationController.h"

// The navigation controller of every tab: a screen pushed from a tab's root hides the tab bar.
class BaseNavigationController : public UINavigationController {
public:
    void pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated) override;
    bool shouldAutorotate() const override { return false; }
};
