/*
 * Loads the Main storyboard into a RootViewController and checks its tabs. Each tab is a
 * BaseNavigationController whose first screen carries the tab's title and images. One test lays
 * out the tab bar to check its buttons, and another pushes screens onto a tab to check when the
 * bar hides. The storyboard's classes and the project cell nib must be registered before the
 * storyboard is instantiated.
 */
#include <gtest/gtest.h>

#include "Common/BaseNavigationController.h"
#include "Common/BaseViewController.h"
#include "Common/ProjectCategoryItem.h"
#include "Common/ProjectList/ProjectCellNib.h"
#include "MainStoryboard.h"
#include "Modules/Home/CategoryHomeViewController.h"
#include "Modules/Home/ProjectViewController.h"
#include "RootViewController.h"
#include "Testing/TestHost.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIStoryboard.h"
#include "UIKit/UITabBar.h"
#include "UIKit/UITabBarItem.h"
#include "app/ScreenTestCase.h"

namespace {

class RootTabBarTest : public ScreenTestCase {
protected:
    // Turned off because this fixture puts the tab controller itself into the key window.
    bool wantsNavigationRoot() const override { return false; }
    void SetUp() override {
        ScreenTestCase::SetUp();
        // These registrations come first because instantiating the storyboard needs the classes
        // and the cell nib to be known.
        registerArchivableClasses();
        registerProjectCellNib();
        registerMainStoryboard();
        // The cast gives null if the initial controller is not a RootViewController, and the
        // ASSERT then stops the test.
        tabs = std::dynamic_pointer_cast<RootViewController>(
            UIStoryboard::storyboardWithName("Main")->instantiateInitialViewController());
        ASSERT_TRUE(tabs);
        host->makeKeyWindow(tabs);
    }

    void TearDown() override {
        // Released before the base teardown runs.
        tabs.reset();
        ScreenTestCase::TearDown();
    }

    // at() throws for an index past the last tab, and the cast gives null for a tab that is not a
    // BaseNavigationController.
    std::shared_ptr<BaseNavigationController> tab(size_t index) {
        return std::dynamic_pointer_cast<BaseNavigationController>(tabs->viewControllers().at(index));
    }

    std::shared_ptr<RootViewController> tabs;
};

TEST_F(RootTabBarTest, FourTabsWithTheirScreensTitlesAndImages) {
    ASSERT_EQ(tabs->viewControllers().size(), 4u);
    EXPECT_TRUE(tabs->homeViewController());
    EXPECT_TRUE(tabs->projectViewController());
    EXPECT_TRUE(tabs->carivoViewController());
    EXPECT_TRUE(tabs->myViewController());
    const char* titles[] = {"首页", "项目", "Carivo", "我的"};
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(tab(i)) << i;
        auto screen = tab(i)->viewControllers().front();
        EXPECT_EQ(screen->title(), titles[i]);
        auto item = screen->tabBarItem();
        EXPECT_EQ(item->title(), titles[i]);
        EXPECT_TRUE(item->image()) << i;
        // Each tab has a separate image for its selected state.
        EXPECT_NE(item->selectedImage(), item->image()) << i;
    }
}

TEST_F(RootTabBarTest, EachTabShowsItsImageCentredAboveItsWholeTitle) {
    tabs->view()->layoutIfNeeded();
    auto bar = tabs->tabBar();
    bar->layoutIfNeeded();
    // The bar is 49 points tall and holds one button per tab. Each button has a 25 by 25 image
    // centred above its title, both fit inside the bar, and the title is shown in full.
    EXPECT_DOUBLE_EQ(bar->frame().size.height, 49);
    ASSERT_EQ(bar->subviews().size(), 4u);
    const char* titles[] = {"首页", "项目", "Carivo", "我的"};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(titles[i]);
        auto button = std::dynamic_pointer_cast<UIButton>(bar->subviews()[i]);
        ASSERT_TRUE(button);
        button->layoutIfNeeded();
        CGRect image = button->imageView()->frame();
        CGRect title = button->titleLabel()->frame();
        EXPECT_EQ(image.size, CGSizeMake(25, 25));
        EXPECT_NEAR(CGRectGetMidX(image), button->bounds().size.width / 2, 1e-9);
        EXPECT_NEAR(CGRectGetMidX(title), button->bounds().size.width / 2, 1e-9);
        EXPECT_LE(CGRectGetMaxY(image), title.origin.y);
        EXPECT_LE(CGRectGetMaxY(title), 49);
        EXPECT_EQ(button->titleLabel()->currentLayout().text(), titles[i]);
        EXPECT_FALSE(button->titleLabel()->currentLayout().truncated);
    }
}

TEST_F(RootTabBarTest, ScreensAboveATabRootHideTheTabBarUntilTheUserIsBackAtTheRoot) {
    auto navigation = tab(2);
    auto second = std::make_shared<BaseViewController>();
    auto third = std::make_shared<BaseViewController>();
    tabs->setSelectedIndex(2);
    navigation->pushViewController(second, false);
    // Only the first screen pushed above the root gets hidesBottomBarWhenPushed. The third screen
    // does not, yet the bar stays hidden while it is on top. Popping back to the root shows the
    // bar again.
    EXPECT_TRUE(second->hidesBottomBarWhenPushed());
    EXPECT_TRUE(tabs->isTabBarHidden());
    navigation->pushViewController(third, false);
    EXPECT_FALSE(third->hidesBottomBarWhenPushed());
    EXPECT_TRUE(tabs->isTabBarHidden());
    navigation->popToRootViewControllerAnimated(false);
    EXPECT_FALSE(tabs->isTabBarHidden());
    // The tab's navigation controller does not autorotate.
    EXPECT_FALSE(navigation->shouldAutorotate());
}

}  // namespace
