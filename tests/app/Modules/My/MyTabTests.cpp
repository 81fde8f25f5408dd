/*
 * Tests the user-centre tab screen loaded from the Main storyboard. It checks the table layout for
 * guests and for logged-in users, how the first row follows login, nickname and avatar
 * notifications, where each row leads, and the share sheet. MyTabTest builds the tab inside its
 * own BaseNavigationController and makes that the key window. logIn puts a real access token from
 * the test server and a chosen name and phone into UserManager. When logIn runs after openTab, a
 * notification has to be posted before the table shows the new state.
 */
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Common/AppConst.h"
#include "Common/AppNotifications.h"
#include "Common/BaseNavigationController.h"
#include "Common/ShareManager.h"
#include "Common/UserManager.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/LightRedButton.h"
#include "Common/Views/XPImageView.h"
#include "Foundation/NSNotificationCenter.h"
#include "MainStoryboard.h"
#include "Modules/Account/LoginViewController.h"
#include "Modules/Account/LoginViewsManager.h"
#include "Modules/My/MyCommonCell.h"
#include "Modules/My/MyDonatedProjectViewController.h"
#include "Modules/My/MyFollowedProjectViewController.h"
#include "Modules/My/MyLoginCell.h"
#include "Modules/My/MyUserInfoCell.h"
#include "Modules/My/MyViewController.h"
#include "Modules/My/SettingViewController.h"
#include "Modules/My/UserInfoUpdateViewController.h"
#include "SDK/ShareService.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIImage.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIStoryboard.h"
#include "UIKit/UITableView.h"
#include "UserStore.h"
#include "app/ScreenTestCase.h"

namespace {

class MyTabTest : public ScreenTestCase {
protected:
    // Returns false so the base fixture supplies no navigation root; openTab assigns navigation
    // itself.
    bool wantsNavigationRoot() const override { return false; }

    void SetUp() override {
        ScreenTestCase::SetUp();
        registerMainStoryboard();
        // Clears recorded sheets so presentedSheets counts only this test's sheets; the share test
        // expects exactly two.
        ShareService::resetForTesting();
    }
    void TearDown() override {
        tab.reset();
        ScreenTestCase::TearDown();
    }

    void openTab() {
        tab = std::dynamic_pointer_cast<MyViewController>(
            UIStoryboard::storyboardWithName("Main")->instantiateViewControllerWithIdentifier("MyViewController"));
        ASSERT_TRUE(tab);
        // Row taps push onto this controller, so each test reads navigation's stack and recorded
        // operations; settle lets the first layout and data load finish.
        navigation = UINavigationController::createWithRootViewController<BaseNavigationController>(tab);
        host->makeKeyWindow(navigation);
        host->settle();
    }
    // The token always comes from the demo account, so name and phone only change what UserManager
    // shows and need not match the server's user.
    void logIn(const std::string& name = "爱心用户", const std::string& phone = "13800000000") {
        // A real session: the lists opened below ask the platform with it.
        UserManager::defaultManager()->setAccessToken(
            server->users().passwordLogin(UserStore::demoPhone, UserStore::demoPassword).accessToken);
        UserManager::defaultManager()->setName(name);
        UserManager::defaultManager()->setPhone(phone);
    }
    std::shared_ptr<UITableView> table() const { return tab->tableView(); }
    std::shared_ptr<UITableViewCell> cell(int64_t section, int64_t row) const {
        // Lays the table out first so a lookup right after a reload sees the current rows.
        table()->layoutIfNeeded();
        // indexPathForRow takes the row first and the section second, the reverse of this helper's
        // argument order.
        return table()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, section));
    }
    void tapRow(int64_t section, int64_t row) { host->selectRow(table(), NSIndexPath::indexPathForRow(row, section)); }
    std::shared_ptr<UIViewController> top() const { return navigation->topViewController(); }
    // Pops without animation and settles so every case starts with the tab alone on the stack.
    void backToTab() {
        navigation->popToRootViewControllerAnimated(false);
        host->settle();
    }

    std::shared_ptr<MyViewController> tab;
};

}  // namespace

TEST_F(MyTabTest, AGuestSeesTheLoginRowAndThreeMenuGroups) {
    openTab();
    ASSERT_EQ(table()->numberOfSections(), 4);
    // Sections 0 to 3: the login or user row, followed, supported, then settings plus recommend.
    const int64_t rows[] = {1, 1, 1, 2};
    for (int64_t section = 0; section < 4; ++section) {
        EXPECT_EQ(table()->numberOfRowsInSection(section), rows[section]);
        // Every section gets a 10-point header and a 0.1-point footer.
        EXPECT_DOUBLE_EQ(*tab->heightForHeaderInSection(*table(), section), 10.0);
        EXPECT_DOUBLE_EQ(*tab->heightForFooterInSection(*table(), section), 0.1);
    }
    EXPECT_TRUE(std::dynamic_pointer_cast<MyLoginCell>(cell(0, 0)));
    EXPECT_DOUBLE_EQ(*tab->heightForRowAtIndexPath(*table(), NSIndexPath::indexPathForRow(0, 0)), 80.0);
    // Index paths are built as (row, section), so the last two entries are rows 0 and 1 of section
    // 3.
    const std::vector<std::pair<NSIndexPath, std::string>> menu = {
        {NSIndexPath::indexPathForRow(0, 1), "我的关注"},
        {NSIndexPath::indexPathForRow(0, 2), "我支持过的项目"},
        {NSIndexPath::indexPathForRow(0, 3), "设置"},
        {NSIndexPath::indexPathForRow(1, 3), "推荐给朋友"},
    };
    for (const auto& [indexPath, title] : menu) {
        auto row = std::dynamic_pointer_cast<MyCommonCell>(cell(indexPath.section, indexPath.row));
        ASSERT_TRUE(row) << title;
        EXPECT_EQ(row->titleL->text(), title);
        EXPECT_TRUE(row->imageV->image()) << title;
        EXPECT_DOUBLE_EQ(*tab->heightForRowAtIndexPath(*table(), indexPath), 50.0);
    }
    // Outside the sections: no rows, height 0, a plain cell, and a tap does nothing.
    EXPECT_EQ(tab->numberOfRowsInSection(*table(), 4), 0);
    // Row 5 of section 0 is past its single row, so the height falls back to 0.
    EXPECT_DOUBLE_EQ(*tab->heightForRowAtIndexPath(*table(), NSIndexPath::indexPathForRow(5, 0)), 0.0);
    // Section 3 has two rows, so row 2 is out of range and gets a plain cell.
    EXPECT_FALSE(std::dynamic_pointer_cast<MyCommonCell>(
        tab->cellForRowAtIndexPath(*table(), NSIndexPath::indexPathForRow(2, 3))));
    // Section 9 matches no menu entry, so nothing is pushed and the stack keeps one controller.
    tab->didSelectRowAtIndexPath(*table(), NSIndexPath::indexPathForRow(0, 9));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(MyTabTest, ALoggedInUserSeesTheirRowEvenWithAnEmptyNameAndPhone) {
    logIn("", "");
    openTab();
    auto row = std::dynamic_pointer_cast<MyUserInfoCell>(cell(0, 0));
    ASSERT_TRUE(row);
    EXPECT_DOUBLE_EQ(*tab->heightForRowAtIndexPath(*table(), NSIndexPath::indexPathForRow(0, 0)), 80.0);
    EXPECT_EQ(row->nicknameL->text(), "");
    EXPECT_EQ(row->cellphoneL->text(), "");
    // No picture address was set, so the avatar shows the face.png placeholder.
    EXPECT_EQ(row->faceV->image(), UIImage::imageNamed("face.png"));
    EXPECT_EQ(table()->numberOfSections(), 4);
}

TEST_F(MyTabTest, TheFirstRowFollowsLoginLogoutAvatarAndNicknameAtOnce) {
    openTab();
    // Logging in after the tab is open changes nothing on screen until the notification below is
    // posted and the host settles.
    logIn("小满", "13900000001");
    NSNotificationCenter::defaultCenter().postNotificationName(loginOrLogoutSuccessNotification);
    host->settle();
    auto row = std::dynamic_pointer_cast<MyUserInfoCell>(cell(0, 0));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->nicknameL->text(), "小满");
    EXPECT_EQ(row->cellphoneL->text(), "13900000001");

    UserManager::defaultManager()->setName("新名字");
    NSNotificationCenter::defaultCenter().postNotificationName(userNickNameChangeNotification);
    host->settle();
    EXPECT_EQ(std::dynamic_pointer_cast<MyUserInfoCell>(cell(0, 0))->nicknameL->text(), "新名字");

    UserManager::defaultManager()->setPicture("https://example.invalid/face.png");
    // The avatar notification reloads the table synchronously, exactly once; no settle runs
    // between the post and the check.
    const size_t reloads = table()->reloadDataCount();
    NSNotificationCenter::defaultCenter().postNotificationName(userFaceImageChangeNotification);
    EXPECT_EQ(table()->reloadDataCount(), reloads + 1);

    // An unrelated notification name must not trigger another reload.
    NSNotificationCenter::defaultCenter().postNotificationName("someOtherNotification");
    EXPECT_EQ(table()->reloadDataCount(), reloads + 1);

    UserManager::defaultManager()->logout();
    NSNotificationCenter::defaultCenter().postNotificationName(loginOrLogoutSuccessNotification);
    host->settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<MyLoginCell>(cell(0, 0)));
}

TEST_F(MyTabTest, EachRowOpensItsScreen) {
    struct Case {
        bool loggedIn;
        int64_t section, row;
        std::function<bool(const std::shared_ptr<UIViewController>&)> isDestination;
        const char* name;
    };
    // The typed null pointer only carries the screen type; the returned predicate checks whether
    // the top controller casts to it.
    auto is = [](auto* sample) {
        using Screen = std::remove_pointer_t<decltype(sample)>;
        return [](const std::shared_ptr<UIViewController>& screen) {
            return bool(std::dynamic_pointer_cast<Screen>(screen));
        };
    };
    // Guests are sent to login from the login, followed and supported rows, while settings opens
    // for everyone.
    const Case cases[] = {
        {false, 0, 0, is((LoginViewController*)nullptr), "guest: login row"},
        {false, 1, 0, is((LoginViewController*)nullptr), "guest: followed"},
        {false, 2, 0, is((LoginViewController*)nullptr), "guest: supported"},
        {false, 3, 0, is((SettingViewController*)nullptr), "guest: settings"},
        {true, 0, 0, is((UserInfoUpdateViewController*)nullptr), "user row"},
        {true, 1, 0, is((MyFollowedProjectViewController*)nullptr), "followed"},
        {true, 2, 0, is((MyDonatedProjectViewController*)nullptr), "supported"},
        {true, 3, 0, is((SettingViewController*)nullptr), "settings"},
    };
    openTab();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.loggedIn)
            logIn();
        else
            UserManager::defaultManager()->logout();
        // Sets the login state before popping back, so the tab has already taken the new state
        // when the row is tapped.
        backToTab();
        tapRow(c.section, c.row);
        // Exactly one screen is pushed per tap, and the push is animated.
        ASSERT_EQ(navigation->viewControllers().size(), 2u);
        EXPECT_TRUE(c.isDestination(top()));
        EXPECT_TRUE(navigation->recordedOperations().back().animated);
    }
    backToTab();
    // After every case the tab has left no row selected.
    EXPECT_TRUE(table()->indexPathsForSelectedRows().empty());
}

TEST_F(MyTabTest, RecommendingTheAppOpensTheShareSheetLoggedInOrNot) {
    openTab();
    for (bool loggedIn : {false, true}) {
        if (loggedIn) logIn();
        // Row 1 of section 3 presents a share sheet and pushes nothing, so the stack stays at one.
        tapRow(3, 1);
        EXPECT_EQ(navigation->viewControllers().size(), 1u);
    }
    ASSERT_EQ(ShareService::presentedSheets().size(), 2u);
    auto share = ShareManager::defaultManager();
    // The sheet's title, text, URL and image come from ShareManager and AppConst.
    EXPECT_EQ(share->shareTitle, "Carivo网客户端");
    EXPECT_EQ(share->shareText, AppConst::shareAppText());
    EXPECT_EQ(share->shareURL, AppConst::yingyongBaoURL());
    EXPECT_EQ(share->shareImage, UIImage::imageNamed("share_logo"));
}

TEST_F(MyTabTest, AGuestsTapOnFollowedLogsInFirstThenShowsTheList) {
    openTab();
    // A guest tapping followed lands on the login screen first.
    tapRow(1, 0);
    auto login = std::dynamic_pointer_cast<LoginViewController>(top());
    ASSERT_TRUE(login);
    login->viewsManager()->phoneNumberTf()->setText(UserStore::demoPhone);
    login->viewsManager()->passwordTf()->setText(UserStore::demoPassword);
    ASSERT_TRUE(host->tap(login->viewsManager()->loginBtn()));
    login.reset();
    // After login the followed list takes the login screen's place, so the stack is again two
    // deep.
    ASSERT_TRUE(waitFor([&] { return bool(std::dynamic_pointer_cast<MyFollowedProjectViewController>(top())); }));
    host->settle();
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    const auto& operations = navigation->recordedOperations();
    ASSERT_GE(operations.size(), 2u);
    EXPECT_FALSE(operations[operations.size() - 2].animated) << "the login leaves without animation";

    // The login notification already rebuilt the tab: the user's row is there when the list is popped.
    ASSERT_TRUE(waitFor([] { return !UIApplication::sharedApplication()->isNetworkActivityIndicatorVisible(); }));
    // Waits for network activity to end before popping, so the tab's rows reflect the finished
    // login.
    backToTab();
    EXPECT_TRUE(std::dynamic_pointer_cast<MyUserInfoCell>(cell(0, 0)));
}
