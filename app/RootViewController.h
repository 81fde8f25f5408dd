#pragma once
#include <memory>

#include "UIKit/UITabBarController.h"

class CarivoViewController;
class CategoryHomeViewController;
class MyViewController;
class ProjectViewController;

// The root screens of the four tabs, as the main storyboard makes them.
struct RootTabScreens {
    std::shared_ptr<CategoryHomeViewController> home;
    std::shared_ptr<ProjectViewController> projects;
    std::shared_ptr<CarivoViewController> carivo;
    std::shared_ptr<MyViewController> my;
};

// The window's tab bar controller: home, projects, Carivo and the user centre, each in a
// BaseNavigationController built by the main storyboard.
class RootViewController : public UITabBarController {
public:
    void viewDidLoad() override;

    // The storyboard hands over the screens it put at the roots of the tabs (held weakly: the tabs own them).
    void setTabRootScreens(const RootTabScreens& screens);

    std::shared_ptr<CategoryHomeViewController> homeViewController() const;
    std::shared_ptr<ProjectViewController> projectViewController() const;
    std::shared_ptr<CarivoViewController> carivoViewController() const;
    std::shared_ptr<MyViewController> myViewController() const;

private:
    void buildTabItems();
    std::shared_ptr<UIViewController> rootScreenOfTab(size_t index) const;

    std::weak_ptr<CategoryHomeViewController> home_;
    std::weak_ptr<ProjectViewController> projects_;
    std::weak_ptr<CarivoViewController> carivo_;
    std::weak_ptr<MyViewController> my_;
};
