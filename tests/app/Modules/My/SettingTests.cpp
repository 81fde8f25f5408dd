/*
 * Drives the settings screen through the real page jump and checks four things: its row groups for
 * guests and logged-in users, where "change password" leads, cache clearing on disk, and the
 * two-step log-out. The SettingTest fixture fakes a login by writing a token and profile texts
 * into the shared user manager. It opens the screen and keeps it in screen, and reads cells after
 * forcing layout. clearCaches taps the clearing row without turning the main loop, so the loading
 * box can be seen before it goes. TearDown drops the screen and forgets shown action sheets, so no
 * sheet leaks into the next test.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Common/AppNotifications.h"
#include "Common/ApplicationPaths.h"
#include "Common/PageJumpManager.h"
#include "Common/UserManager.h"
#include "Common/Views/CustomLoadingView.h"
#include "Foundation/NSNotificationCenter.h"
#include "Modules/Account/LoginViewController.h"
#include "Modules/Account/ThirdLoginBindPhoneViewController.h"
#include "Modules/My/ChangePwdViewController.h"
#include "Modules/My/SettingViewController.h"
#include "UIKit/NSBundle.h"
#include "UIKit/UIActionSheet.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITableView.h"
#include "app/ScreenTestCase.h"

namespace fs = std::filesystem;

namespace {

class SettingTest : public ScreenTestCase {
protected:
    void TearDown() override {
        // The screen is released before the base teardown, while the navigation stack it belongs
        // to still exists.
        screen.reset();
        UIActionSheet::resetShownSheetsForTesting();
        ScreenTestCase::TearDown();
    }
    void logIn(const std::string& phone) {
        // The token is not one the server issued; these tests only need the manager to report a
        // login. An empty phone stands for a user who has no phone bound.
        UserManager::defaultManager()->setAccessToken("token-1");
        UserManager::defaultManager()->setName("爱心用户");
        UserManager::defaultManager()->setPhone(phone);
        UserManager::defaultManager()->setPicture("avatar");
    }
    void open() {
        PageJumpManager::goToSetting(root.get());
        host->settle();
        screen = std::dynamic_pointer_cast<SettingViewController>(navigation->topViewController());
        ASSERT_TRUE(screen);
    }
    std::shared_ptr<UITableView> table() const { return screen->tableView(); }
    std::shared_ptr<UITableViewCell> cell(int64_t section, int64_t row) const {
        // Layout first, so the table has made its visible cells before one is asked for; otherwise
        // cellForRowAtIndexPath could find none.
        table()->layoutIfNeeded();
        return table()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, section));
    }
    // Does not settle. Callers that need the pushed screen read topViewController right after, or
    // settle themselves.
    void tapRow(int64_t section, int64_t row) { host->selectRow(table(), NSIndexPath::indexPathForRow(row, section)); }
    // The loading box is found by its hosted tag in the screen's view, not through any saved
    // reference.
    bool showsLoadingBox() const { return screen->view()->viewWithTag(CustomLoadingView::kHostedViewTag) != nullptr; }
    static void writeFile(const fs::path& path) {
        fs::create_directories(path.parent_path());
        // Any content will do; the tests only check whether the file or folder still exists.
        std::ofstream(path) << "cached";
    }
    // Taps "清理缓存" and waits until the loading box is gone again.
    void clearCaches() {
        // Tapped without turning the main loop: the box must show at once, and it can only go once the
        // loop runs the clearing's answer.
        table()->layoutIfNeeded();
        table()->tapRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0));
        EXPECT_TRUE(showsLoadingBox());
        EXPECT_EQ(CustomLoadingView::loadingText(), "清理...");
        ASSERT_TRUE(waitFor([&] { return !showsLoadingBox(); }));
        // After the box has gone, the shared loading text is back to its default, so the
        // clearing's label does not remain for later loads.
        EXPECT_EQ(CustomLoadingView::loadingText(), "加载中...");
    }

    std::shared_ptr<SettingViewController> screen;
};

}  // namespace

TEST_F(SettingTest, AGuestGetsOneGroupAndALoggedInUserAlsoTheLogOutRow) {
    open();
    EXPECT_EQ(screen->title(), "设置");
    EXPECT_EQ(screen->sections(), (std::vector<std::vector<std::string>>{{"更改密码", "清理缓存"}}));
    EXPECT_EQ(table()->style(), UITableViewStyle::Grouped);
    // The guest screen is popped and dropped so that open() below builds a new screen that reads
    // the logged-in state.
    navigation->popViewControllerAnimated(false);
    screen.reset();

    logIn("13800000000");
    open();
    ASSERT_EQ(table()->numberOfSections(), 2);
    // Group header and footer heights are read through the delegate: 19 above the first group and
    // 1 below the second.
    EXPECT_DOUBLE_EQ(*table()->delegate()->heightForHeaderInSection(*table(), 0), 19.0);
    EXPECT_DOUBLE_EQ(*table()->delegate()->heightForFooterInSection(*table(), 1), 1.0);
    struct Row {
        int64_t section, row;
        std::string title;
        NSTextAlignment alignment;
        UITableViewCellAccessoryType accessory;
    };
    const Row rows[] = {
        {0, 0, "更改密码", NSTextAlignment::Left, UITableViewCellAccessoryType::DisclosureIndicator},
        {0, 1, "清理缓存", NSTextAlignment::Left, UITableViewCellAccessoryType::DisclosureIndicator},
        {1, 0, "退出登录", NSTextAlignment::Center, UITableViewCellAccessoryType::None},
    };
    // Each row is checked for title, alignment and accessory. Only the log-out row is centred and
    // has no disclosure arrow; every row uses grey selection.
    for (const auto& r : rows) {
        auto shown = cell(r.section, r.row);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->textLabel()->text(), r.title);
        EXPECT_EQ(shown->textLabel()->textAlignment(), r.alignment) << r.title;
        EXPECT_EQ(shown->accessoryType(), r.accessory) << r.title;
        EXPECT_EQ(shown->selectionStyle(), UITableViewCellSelectionStyle::Gray);
    }
}

TEST_F(SettingTest, ChangePasswordOpensLoginPasswordChangeOrPhoneBinding) {
    struct Case {
        bool loggedIn;
        std::string phone;
        const char* expected;
    };
    // Three states: a guest goes to login; a user with a phone goes to password change; a user
    // with a token but an empty phone goes to phone binding.
    const Case cases[] = {{false, "", "login"}, {true, "13800000000", "change"}, {true, "", "bind"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Each case starts logged out, so a login from the previous case cannot decide where the
        // row leads.
        UserManager::defaultManager()->logout();
        if (c.loggedIn) logIn(c.phone);
        open();
        tapRow(0, 0);
        auto top = navigation->topViewController();
        const std::string expected = c.expected;
        const bool opened = expected == "login" ? bool(std::dynamic_pointer_cast<LoginViewController>(top))
                            : expected == "change"
                                ? bool(std::dynamic_pointer_cast<ChangePwdViewController>(top))
                                : bool(std::dynamic_pointer_cast<ThirdLoginBindPhoneViewController>(top));
        EXPECT_TRUE(opened);
        // The stack returns to the root and the screen is dropped between cases; the next open()
        // then pushes a fresh settings screen.
        navigation->popToRootViewControllerAnimated(false);
        screen.reset();
        host->settle();
    }
}

TEST_F(SettingTest, LoggingInFromHereKeepsTheOneGroup) {
    open();
    // A guest's tap pushes the login screen. The login is then written while that screen is on
    // top.
    tapRow(0, 0);
    logIn("13800000000");
    navigation->popViewControllerAnimated(false);
    host->settle();
    // After coming back, the settings screen still has one group. Its groups are not rebuilt when
    // it reappears after a login made elsewhere.
    EXPECT_EQ(table()->numberOfSections(), 1);
}

TEST_F(SettingTest, ClearingRemovesTheImageCacheAndTheBundleFolderOnly) {
    const fs::path caches = *ApplicationPaths::cacheDirectory();
    writeFile(caches / "ImageCache" / "picture");
    // One folder named after the app's bundle identifier, with a nested file. Clearing must remove
    // the whole folder.
    writeFile(caches / "com.carivo.app" / "fsCachedData" / "answer");
    // dataCache is outside both cleared folders and must survive.
    writeFile(caches / "dataCache" / "home");
    open();
    clearCaches();
    EXPECT_FALSE(fs::exists(caches / "ImageCache"));
    EXPECT_FALSE(fs::exists(caches / "com.carivo.app"));
    EXPECT_TRUE(fs::exists(caches / "dataCache" / "home"));

    // With nothing there the box still comes and goes (the image cache folder is made and removed again).
    clearCaches();
    EXPECT_FALSE(fs::exists(caches / "ImageCache"));
}

TEST_F(SettingTest, WithoutABundleIdentifierTheCachesFolderItselfStays) {
    const fs::path caches = *ApplicationPaths::cacheDirectory();
    writeFile(caches / "ImageCache" / "picture");
    writeFile(caches / "dataCache" / "home");
    const fs::path bundle = fs::path(testHome()) / "EmptyBundle";
    fs::create_directories(bundle);
    // Pointing the main bundle at an empty folder makes appBundleId empty, as the assert below
    // shows.
    NSBundle::setMainBundlePath(bundle.string());
    ASSERT_EQ(ApplicationPaths::appBundleId(), "");
    open();
    // With an empty identifier, the folder named after it would resolve to the caches folder
    // itself. Only ImageCache may go.
    clearCaches();
    EXPECT_FALSE(fs::exists(caches / "ImageCache"));
    EXPECT_TRUE(fs::exists(caches / "dataCache" / "home"));
}

TEST_F(SettingTest, LogOutAsksFirstThenClearsTheSessionNotifiesAndGoesBack) {
    logIn("13800000000");
    UserManager::defaultManager()->setGender("女");
    int notifications = 0;
    auto observer = std::make_shared<NSObject>();
    // The lambda captures the local counter by reference, so the observer is removed at the end of
    // the test before the counter goes out of scope.
    NSNotificationCenter::defaultCenter().addObserver(observer, loginOrLogoutSuccessNotification,
                                                      [&](const NSNotification&) { ++notifications; });
    open();
    tapRow(1, 0);
    auto sheet = UIActionSheet::topSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), "确定退出登录？");
    EXPECT_EQ(sheet->buttonTitles(), (std::vector<std::string>{"确定", "取消"}));

    // Cancelling first must change nothing: still logged in, no notification, and the settings
    // screen still on top.
    ASSERT_TRUE(host->tapPresentedButton("取消"));
    EXPECT_TRUE(UserManager::defaultManager()->isLogin());
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(navigation->topViewController(), screen);

    tapRow(1, 0);
    sheet = UIActionSheet::topSheet();
    ASSERT_TRUE(sheet);
    // Confirming clears the session texts, posts the login-or-logout notification exactly once,
    // and pops back to the root.
    ASSERT_TRUE(host->tapPresentedButton("确定"));
    auto user = UserManager::defaultManager();
    EXPECT_FALSE(user->isLogin());
    EXPECT_EQ(user->name(), "");
    EXPECT_EQ(user->phone(), "");
    EXPECT_EQ(user->picture(), "");
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(navigation->topViewController(), root);
    // The last recorded navigation operation, the pop back to root, is animated.
    EXPECT_TRUE(navigation->recordedOperations().back().animated);
    NSNotificationCenter::defaultCenter().removeObserver(observer.get());
}
