#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "UIViewController.h"

class UITabBar;
class UITabBarController;

class UITabBarControllerDelegate {
public:
    virtual ~UITabBarControllerDelegate() = default;
    // nullopt: not implemented (selection allowed).
    virtual std::optional<bool> shouldSelectViewController(UITabBarController&,
                                                           const std::shared_ptr<UIViewController>&) {
        return std::nullopt;
    }
    virtual void didSelectViewController(UITabBarController&, const std::shared_ptr<UIViewController>&) {}
};

// Tabs of controllers with a 49-point tab bar at the bottom. The selected tab's view fills the whole
// container (the translucent bar lies over its bottom). The bar is hidden while the selected tab is a
// navigation controller whose stack hides the bottom bar.
class UITabBarController : public UIViewController {
public:
    UITabBarController();

    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return childViewControllers(); }
    void setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers, bool animated = false);

    size_t selectedIndex() const { return selectedIndex_; }
    // Out-of-range indexes are ignored. The newly shown tab gets viewWillAppear.
    void setSelectedIndex(size_t index);
    std::shared_ptr<UIViewController> selectedViewController() const;

    std::shared_ptr<UITabBar> tabBar();
    void setDelegate(const std::shared_ptr<UITabBarControllerDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<UITabBarControllerDelegate> delegate() const { return delegate_.lock(); }

    // A user's tap on tab `index`: asks the delegate, selects, tells the delegate.
    void tapTab(size_t index);
    // Re-reads the tabs' items and whether the bar is hidden (navigation controllers call it).
    void updateTabBar();
    bool isTabBarHidden() const;

    void loadView() override;

protected:
    std::vector<std::shared_ptr<UIViewController>> childrenForAppearanceForwarding() const override;
    void layoutContainedViews() override;

private:
    void showSelected();

    size_t selectedIndex_ = 0;
    std::shared_ptr<UITabBar> tabBar_;
    std::weak_ptr<UITabBarControllerDelegate> delegate_;
};
