/*
 * Gives the tab bar controller typed access to the root screen of each tab and sets each tab's
 * title and icons once its view loads. rootScreenOfTab resolves a tab index to the first
 * controller of that tab's navigation controller, or to nullptr. The four typed getters cast its
 * result for fixed indices 0 to 3. buildTabItems walks kTabItems in the same index order, so the
 * table order and the getter indices must stay aligned.
 */
#include "Common/RootViewController.h"

#include "Common/BaseViewController.h"
#include "Modules/Carivo/CarivoViewController.h"
#include "Modules/Home/CategoryHomeViewController.h"
#include "Modules/Home/ProjectViewController.h"
#include "Modules/My/MyViewController.h"
#include "UIKit/UIImage.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UITabBarItem.h"

namespace {

struct TabItem {
    const char* title;
    const char* image;
    const char* selectedImage;
};

// Index i of this table belongs to tab i: home 0, projects 1, Carivo 2, user centre 3. The getters
// below use the same indices. Each entry's images are the normal and selected tab icons.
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
    // The result is nullptr when the index has no tab, when the tab is not a navigation
    // controller, or when its stack is empty.
    if (index >= tabs.size()) return nullptr;
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(tabs[index]);
    if (!navigation || navigation->viewControllers().empty()) return nullptr;
    return navigation->viewControllers().front();
}

std::shared_ptr<CategoryHomeViewController> RootViewController::homeViewController() const {
    // The result is also nullptr when tab 0's root screen is not a CategoryHomeViewController.
    return std::dynamic_pointer_cast<CategoryHomeViewController>(rootScreenOfTab(0));
}

std::shared_ptr<ProjectViewController> RootViewController::projectViewController() const {
    return std::dynamic_pointer_cast<ProjectViewController>(rootScreenOfTab(1));
}

std::shared_ptr<CarivoViewController> RootViewController::carivoViewController() const {
    return std::dynamic_pointer_cast<CarivoViewController>(rootScreenOfTab(2));
}

std::shared_ptr<MyViewController> RootViewController::myViewController() const {
    return std::dynamic_pointer_cast<MyViewController>(rootScreenOfTab(3));
}

void RootViewController::buildTabItems() {
    // Tabs beyond the four table entries get no item, and entries whose tab is missing are
    // skipped.
    for (size_t index = 0; index < std::size(kTabItems); ++index) {
        auto screen = rootScreenOfTab(index);
        if (!screen) continue;
        const TabItem& item = kTabItems[index];
        screen->setTitle(item.title);
        // The item is set on the tab's root screen, and the root screen also receives the same
        // title.
        screen->setTabBarItem(std::make_shared<UITabBarItem>(item.title, UIImage::imageNamed(item.image),
                                                             UIImage::imageNamed(item.selectedImage)));
    }
}
