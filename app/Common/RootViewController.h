#pragma once
#include <memory>

#include "UIKit/UITabBarController.h"

class BaseViewController;
class CarivoViewController;
class CategoryHomeViewController;
class MyViewController;
class ProjectViewController;

// The window's tab bar controller: home, projects, Carivo and the user centre, each in a
// BaseNavigationController built by the main storyboard.
class RootViewController : public UITabBarController {
public:
    void viewDidLoad() override;

    std::shared_ptr<CategoryHomeViewController> homeViewController() const;
    std::shared_ptr<ProjectViewController> projectViewController() const;
    std::shared_ptr<CarivoViewController> carivoViewController() const;
    std::shared_ptr<MyViewController> myViewController() const;

private:
    void buildTabItems();
    std::shared_ptr<UIViewController> rootScreenOfTab(size_t index) const;
};
