/*
 * Sets up the window's tab bar. After loading, each tab's root screen gets its title and tab bar
 * item from `kTabItems`, where entry i belongs to tab i. The typed root screens handed over by
 * `setTabRootScreens` are kept weakly and read back with `lock()`, so each getter returns null
 * once its tab has let the screen go.
 */
#include "RootViewController.h"

#include "UIKit/UIImage.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UITabBarItem.h"

namespace {

// `title` names both the screen and its tab item; `image` and `selectedImage` name the normal and
// selected icons.
struct TabItem {
    const char* title;
    const char* image;
    const char* selectedImage;
};

// The order must match the tabs' order: home, projects, Carivo, my.
const TabItem kTabItems[] = {
    {"首页", "home.png", "home_h.png"},
    {"项目", "project.png", "project_h.png"},
    {"Carivo", "carivo.png", "carivo_h.png"},
    {"我的", "my.png", "my_h.png"},
};

}  // namespace

void RootViewController::viewDidLoad() {
    UITabBarController::viewDidLoad();
    buildTabItems();
}

std::shared_ptr<UIViewController> RootViewController::rootScreenOfTab(size_t index) const {
    const auto& tabs = viewControllers();
    // An index past the last tab gives null, so with fewer than four tabs the extra entries are
    // skipped.
    if (index >= tabs.size()) return nullptr;
    // A tab that is not a navigation controller, or whose stack is empty, gives null and keeps its
    // item.
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(tabs[index]);
    if (!navigation || navigation->viewControllers().empty()) return nullptr;
    return navigation->viewControllers().front();
}

void RootViewController::setTabRootScreens(const RootTabScreens& screens) {
    home_ = screens.home;
    projects_ = screens.projects;
    carivo_ = screens.carivo;
    my_ = screens.my;
}

std::shared_ptr<CategoryHomeViewController> RootViewController::homeViewController() const { return home_.lock(); }

std::shared_ptr<ProjectViewController> RootViewController::projectViewController() const { return projects_.lock(); }

std::shared_ptr<CarivoViewController> RootViewController::carivoViewController() const { return carivo_.lock(); }

std::shared_ptr<MyViewController> RootViewController::myViewController() const { return my_.lock(); }

void RootViewController::buildTabItems() {
    // Only the first `std::size(kTabItems)` tabs, that is four, are titled; any later tab is left
    // alone.
    for (size_t index = 0; index < std::size(kTabItems); ++index) {
        auto screen = rootScreenOfTab(index);
        if (!screen) continue;
        const TabItem& item = kTabItems[index];
        screen->setTitle(item.title);
        screen->setTabBarItem(std::make_shared<UITabBarItem>(item.title, UIImage::imageNamed(item.image),
                                                             UIImage::imageNamed(item.selectedImage)));
    }
}
