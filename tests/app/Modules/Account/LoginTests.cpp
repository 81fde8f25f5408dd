/*
 * Drives the login screen against the scripted server of `ScreenTestCase`. SetUp resets the shared
 * sharing and third-party SDK state and records each login-or-logout notification together with
 * the navigation stack depth at that moment. `openLogin` pushes the screen through
 * `PageJumpManager::goToLogin` with a call-back that records the depth too, so `events` shows
 * which came first and whether the screen had already been popped. The tests cover the layout, a
 * successful login, each refusal, empty input, the phone length limit, late answers, the loading
 * cover, printed output, the defaults of `goToLogin` and the links to registration and password
 * reset.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Common/AppNotifications.h"
#include "Common/BaseViewController.h"
#include "Common/PageJumpManager.h"
#include "Common/UserManager.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/CustomLoadingView.h"
#include "Common/Views/LightRedButton.h"
#include "Common/XPMessageManager.h"
#include "Foundation/NSNotificationCenter.h"
#include "Modules/Account/CommonThirdLoginView.h"
#include "Modules/Account/LoginViewController.h"
#include "Modules/Account/LoginViewsManager.h"
#include "Modules/Account/RegisterPhoneNumViewController.h"
#include "Modules/Account/ResetPwdViewController.h"
#include "SDK/QQApiInterface.h"
#include "SDK/ShareService.h"
#include "SDK/WXApi.h"
#include "Testing/TestHost.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UINavigationItem.h"
#include "UIKit/UIScrollView.h"
#include "UserStore.h"
#include "app/ScreenTestCase.h"

namespace {

const char* const loginEndpoint = "app/passwordLogin";

class LoginTest : public ScreenTestCase {
protected:
    void SetUp() override {
        ScreenTestCase::SetUp();
        // These shared objects are reset so each test starts from the same state.
        QQApiInterface::resetForTesting();
        WXApi::resetForTesting();
        ShareService::resetForTesting();
        // The stack depth is recorded with each notification, so a test can tell whether the login
        // screen was still pushed when it arrived.
        observer = NSNotificationCenter::defaultCenter().addObserverForName(
            loginOrLogoutSuccessNotification, nullptr, [this](const NSNotification&) {
                events.push_back("notification, stack " + std::to_string(navigation->viewControllers().size()));
            });
    }
    void TearDown() override {
        // The observer is released first, so no notification during teardown writes into a fixture
        // that is being destroyed.
        observer.reset();
        login.reset();
        ScreenTestCase::TearDown();
    }

    void openLogin(bool backAnimated = true) {
        // The call-back records the stack depth in the same way, so its order relative to the
        // notification and the pop is visible in `events`.
        PageJumpManager::goToLogin(root.get(), backAnimated, [this] {
            events.push_back("call-back, stack " + std::to_string(navigation->viewControllers().size()));
        });
        host->settle();
        login = std::dynamic_pointer_cast<LoginViewController>(navigation->topViewController());
        ASSERT_TRUE(login);
    }
    std::shared_ptr<LoginViewsManager> form() const { return login->viewsManager(); }
    void enter(const std::string& phone, const std::string& password) {
        form()->phoneNumberTf()->setText(phone);
        form()->passwordTf()->setText(password);
    }
    // Taps "登录" and waits until the answer was handled (a toast or the call-back).
    void tapLoginAndWait() {
        ASSERT_TRUE(host->tap(form()->loginBtn()));
        // A finished request shows either a toast or an event, so waiting for either covers both
        // failure and success.
        ASSERT_TRUE(waitFor([this] { return !XPMessageManager::requestedMessages().empty() || !events.empty(); }));
        // Settling lets a pop started by the answer finish before the test reads the stack.
        host->settle();
    }
    bool showsLoadingOverlay() const {
        // The loading cover is found by its hosted view tag.
        return login->view()->viewWithTag(CustomLoadingView::kHostedViewTag) != nullptr;
    }

    std::shared_ptr<LoginViewController> login;
    std::vector<std::string> events;
    std::shared_ptr<NSObject> observer;
};

TEST_F(LoginTest, ScreenShowsTheFormUnderTitleAndRegisterItem) {
    openLogin();
    EXPECT_EQ(login->title(), "登录");
    auto item = login->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title(), "注册");
    EXPECT_EQ(form()->phoneNumberTf()->placeholder(), "手机号");
    EXPECT_EQ(form()->phoneNumberTf()->keyboardType(), UIKeyboardType::NumberPad);
    EXPECT_TRUE(form()->passwordTf()->isSecureTextEntry());

    // Fields 20 from the sides and 35 high; the content ends 64 points short of the screen's height,
    // with the quick-login strip at its bottom.
    CGRect phone = form()->phoneNumberTf()->frame();
    EXPECT_DOUBLE_EQ(phone.origin.x, 20);
    // Here the screen is 375 points wide, so each field is 375 - 40 = 335 wide.
    EXPECT_DOUBLE_EQ(phone.size.width, 375 - 40);
    EXPECT_DOUBLE_EQ(phone.size.height, 35);
    EXPECT_DOUBLE_EQ(form()->passwordTf()->frame().origin.y, CGRectGetMaxY(phone) + 15);
    double contentHeight = form()->scrollView()->contentSize().height;
    // The content is 64 points shorter than the view.
    EXPECT_DOUBLE_EQ(contentHeight, login->view()->bounds().size.height - 64);
    EXPECT_DOUBLE_EQ(CGRectGetMaxY(form()->thirdLoginView()->frame()), contentHeight);
    EXPECT_DOUBLE_EQ(form()->thirdLoginView()->frame().size.width, 375);
}

TEST_F(LoginTest, SuccessStoresTheSessionNotifiesLeavesAndCallsBackOnce) {
    for (bool backAnimated : {true, false}) {
        SCOPED_TRACE(backAnimated);
        // The user manager is shared, so each round logs out and clears the recorded events and
        // toasts before opening the screen again.
        UserManager::defaultManager()->logout();
        events.clear();
        XPMessageManager::defaultManager()->resetForTesting();
        openLogin(backAnimated);
        // The password is padded with spaces and a tab, and the request body shows it was sent
        // trimmed.
        enter(UserStore::demoPhone, "  " + UserStore::demoPassword + "\t");
        tapLoginAndWait();

        EXPECT_TRUE(UserManager::defaultManager()->isLogin());
        EXPECT_EQ(UserManager::defaultManager()->name(), "爱心用户");
        EXPECT_EQ(UserManager::defaultManager()->phone(), UserStore::demoPhone);
        // Notified while the screen was still shown, then popped, then called back exactly once.
        EXPECT_EQ(events, (std::vector<std::string>{"notification, stack 2", "call-back, stack 1"}));
        // The last navigation step is a pop that uses the flag passed to `goToLogin`.
        const auto& last = navigation->recordedOperations().back();
        EXPECT_EQ(last.kind, UINavigationController::OperationKind::Pop);
        EXPECT_EQ(last.animated, backAnimated);
        EXPECT_TRUE(toasts().empty());
        auto sent = server->requestsTo(loginEndpoint);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(JSON::parse(sent.back().body)["password"], UserStore::demoPassword);  // trimmed
        // The screen is released before the next round opens a new one.
        login.reset();
    }
}

TEST_F(LoginTest, FailedLoginsShowTheirMessageAndChangeNothing) {
    struct Case {
        std::string answer;
        std::string toast;
    };
    // A false success always shows the generic failure, whatever the error says. The error codes
    // must match case and all, and anything else is an unknown error. An array, or a success
    // without a non-empty access token, fails to parse, and a body that is not JSON counts as a
    // network failure.
    const Case cases[] = {
        {R"({"success":false,"error":"ERROR_USER_INCORRECT_PASSWORD"})", "请求失败"},
        {R"({"success":true,"error":"ERROR_USER_INCORRECT_PASSWORD"})", "密码错误"},
        {R"({"success":true,"error":"ERROR_USER_NOT_FOUND"})", "用户未找到"},
        {R"({"success":true,"error":"ERROR_USER_LOCKED"})", "用户被锁定"},
        {R"({"success":true,"error":"error_user_locked"})", "未知错误"},
        {R"([{"success":true}])", "解析服务器数据结构失败"},
        // A success without an access token would log nobody in.
        {R"({"success":true,"error":"","data":{"accessToken":"","name":"x"}})", "解析服务器数据结构失败"},
        {R"({"success":true,"error":"","data":{"name":"x"}})", "解析服务器数据结构失败"},
        {"not json", "网络请求失败，请重试"},
    };
    openLogin();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Toasts are cleared on every round, so exactly one is expected per case.
        XPMessageManager::defaultManager()->resetForTesting();
        server->script(loginEndpoint, ScriptedAnswer::withBody(c.answer));
        enter(UserStore::demoPhone, UserStore::demoPassword);
        tapLoginAndWait();
        EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
        EXPECT_FALSE(UserManager::defaultManager()->isLogin());
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(navigation->topViewController(), login);
        EXPECT_FALSE(showsLoadingOverlay());
        // After any failure the screen stays, the loading cover is gone and the typed phone number
        // is kept.
        EXPECT_EQ(form()->phoneNumberTf()->text(), UserStore::demoPhone);
    }
}

TEST_F(LoginTest, TheRealPlatformsRefusalsShowTheirOwnTextsAndADroppedAnswerIsANetworkFailure) {
    openLogin();
    const std::pair<std::string, std::string> refusals[] = {
        {UserStore::demoPhone, "密码错误"},
        {"13811112222", "用户未找到"},
        {UserStore::lockedPhone, "用户被锁定"},
        {UserStore::suspendedPhone, "用户被停用"},
    };
    for (const auto& [phone, text] : refusals) {
        XPMessageManager::defaultManager()->resetForTesting();
        // The demo account gets a wrong password, and the other accounts get the demo password.
        enter(phone, phone == UserStore::demoPhone ? "wrong" : UserStore::demoPassword);
        tapLoginAndWait();
        EXPECT_EQ(toasts(), std::vector<std::string>{text}) << phone;
    }

    XPMessageManager::defaultManager()->resetForTesting();
    // The scripted drop answers the next tap, which reuses the fields left from the last refusal.
    server->script(loginEndpoint, ScriptedAnswer::dropped());
    tapLoginAndWait();
    EXPECT_EQ(toasts(), std::vector<std::string>{"网络请求失败，请重试"});
    EXPECT_TRUE(events.empty());
}

TEST_F(LoginTest, EmptyInputIsRefusedBeforeAnythingIsSent) {
    openLogin();
    const std::pair<std::pair<std::string, std::string>, std::string> cases[] = {
        {{"", "pw"}, "请输入手机号"},
        {{" \t ", "pw"}, "请输入手机号"},
        {{UserStore::demoPhone, ""}, "请输入密码"},
        {{UserStore::demoPhone, "\t  "}, "请输入密码"},
    };
    for (const auto& [input, toast] : cases) {
        XPMessageManager::defaultManager()->resetForTesting();
        enter(input.first, input.second);
        // No waiting is needed, because empty or whitespace-only input is refused during the tap
        // itself, before any request is made.
        ASSERT_TRUE(host->tap(form()->loginBtn()));
        EXPECT_EQ(toasts(), std::vector<std::string>{toast});
    }
    EXPECT_TRUE(server->requestsTo(loginEndpoint).empty());
}

TEST_F(LoginTest, PhoneFieldTakesElevenCharactersJudgingTheWholeTextWithThePaste) {
    openLogin();
    auto phone = form()->phoneNumberTf();
    EXPECT_TRUE(host->typeText(phone, "13800000000"));
    EXPECT_FALSE(host->typeText(phone, "1"));
    EXPECT_EQ(phone->text(), "13800000000");
    // Replacing a selected part is judged as if the paste were appended.
    EXPECT_FALSE(phone->replaceFromUser(NSMakeRange(0, 2), "12"));
    EXPECT_TRUE(phone->replaceFromUser(NSMakeRange(10, 1), ""));
    EXPECT_EQ(phone->text(), "1380000000");

    phone->setText("");
    // A paste that would exceed the limit is refused whole rather than cut to 11 characters.
    EXPECT_FALSE(phone->replaceFromUser(NSMakeRange(0, 0), "138000000001"));
    EXPECT_TRUE(phone->text().empty());
    // The password field has no limit.
    EXPECT_TRUE(host->typeText(form()->passwordTf(), "a-much-longer-password"));
}

TEST_F(LoginTest, AnAnswerAfterTheScreenWasLeftDoesNothing) {
    // The answer is held before the screen opens, so the request is still pending when the screen
    // is popped and released.
    auto answer = holdAnswers(loginEndpoint,
                              ScriptedAnswer::withBody(R"({"success":true,"error":"","data":{"accessToken":"t"}})"));
    openLogin();
    enter(UserStore::demoPhone, UserStore::demoPassword);
    ASSERT_TRUE(host->tap(form()->loginBtn()));
    EXPECT_TRUE(showsLoadingOverlay());
    navigation->popViewControllerAnimated(true);
    host->settle();
    login.reset();

    // The late success reaches no one: no events, no toast and no session.
    answer->open();
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(server->requestsTo(loginEndpoint).size(), 1u);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(toasts().empty());
    EXPECT_FALSE(UserManager::defaultManager()->isLogin());
}

TEST_F(LoginTest, TheLoadingCoverBlocksASecondTapWhileTheRequestRuns) {
    auto answer = holdAnswers(loginEndpoint, ScriptedAnswer::withBody(R"({"success":false})"));
    openLogin();
    enter(UserStore::demoPhone, UserStore::demoPassword);
    ASSERT_TRUE(host->tap(form()->loginBtn()));
    // The loading cover takes the second tap, so only one request reaches the server.
    host->tap(form()->loginBtn());
    answer->open();
    ASSERT_TRUE(waitFor([] { return !XPMessageManager::requestedMessages().empty(); }));
    EXPECT_EQ(server->requestsTo(loginEndpoint).size(), 1u);
}

TEST_F(LoginTest, NothingPrintedContainsThePasswordOrTheToken) {
    server->script(
        loginEndpoint,
        ScriptedAnswer::withBody(R"({"success":true,"error":"","data":{"accessToken":"tok-SECRET-9","name":"n"}})"));
    openLogin();
    // Everything printed during the login is captured, so neither the typed password nor the
    // returned token may appear in it, even though the token is stored.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    enter(UserStore::demoPhone, "pw-SECRET-7");
    tapLoginAndWait();
    std::string printed = testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();
    EXPECT_EQ(UserManager::defaultManager()->accessToken(), "tok-SECRET-9");
    EXPECT_EQ(printed.find("pw-SECRET-7"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("tok-SECRET-9"), std::string::npos) << printed;
}

TEST_F(LoginTest, GoToLoginNeedsANavigationController) {
    bool called = false;
    auto loose = std::make_shared<BaseViewController>();
    // A controller outside any navigation controller, or a null one, opens nothing and never calls
    // back.
    PageJumpManager::goToLogin(loose.get(), true, [&] { called = true; });
    PageJumpManager::goToLogin(nullptr, true, [&] { called = true; });
    host->settle();
    EXPECT_FALSE(loose->presentedViewController());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_FALSE(called);
}

TEST_F(LoginTest, GoToLoginWithoutTheLastTwoArgumentsLeavesAnimatedAndCallsNothing) {
    // Without the last two arguments the screen leaves with an animated pop and has a call-back
    // that can be called.
    PageJumpManager::goToLogin(root.get());
    host->settle();
    login = std::dynamic_pointer_cast<LoginViewController>(navigation->topViewController());
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->backAnimated());
    ASSERT_TRUE(login->loginSuccessCallBack());
    enter(UserStore::demoPhone, UserStore::demoPassword);
    ASSERT_TRUE(host->tap(form()->loginBtn()));
    ASSERT_TRUE(waitFor([this] { return navigation->viewControllers().size() == 1; }));
    EXPECT_TRUE(navigation->recordedOperations().back().animated);
    EXPECT_TRUE(UserManager::defaultManager()->isLogin());
}

TEST_F(LoginTest, AScreenMadeWithoutTheSettersLeavesAnimatedWithAHarmlessCallBack) {
    auto screen = std::make_shared<LoginViewController>();
    EXPECT_TRUE(screen->backAnimated());
    // The default call-back can be called, and setting it to null still leaves one that can be
    // called.
    screen->loginSuccessCallBack()();
    screen->setLoginSuccessCallBack(nullptr);
    screen->loginSuccessCallBack()();

    // The screen is pushed directly, without `goToLogin`, so a successful login still pops it with
    // animation.
    navigation->pushViewController(screen, false);
    host->settle();
    login = screen;
    enter(UserStore::demoPhone, UserStore::demoPassword);
    tapLoginAndWait();
    EXPECT_TRUE(navigation->recordedOperations().back().animated);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(LoginTest, RegisterCarriesTheHandBackOnAndForgetPasswordOpensTheReset) {
    openLogin(false);
    // The register item pushes the registration screen, which carries over the login screen's
    // animation flag and call-back; calling that call-back records a depth of 3: root, login and
    // registration.
    login->navigationItem()->rightBarButtonItem()->performAction();
    host->settle();
    auto registration = std::dynamic_pointer_cast<RegisterPhoneNumViewController>(navigation->topViewController());
    ASSERT_TRUE(registration);
    EXPECT_FALSE(registration->backAnimated());
    registration->loginSuccessCallBack()();
    EXPECT_EQ(events, std::vector<std::string>{"call-back, stack 3"});

    navigation->popViewControllerAnimated(false);
    host->settle();
    // Back on the login screen, the forgot-password button opens the reset screen.
    ASSERT_TRUE(host->tap(form()->forgetPwdButton()));
    host->settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<ResetPwdViewController>(navigation->topViewController()));
}

TEST_F(LoginTest, BackTapNeverCallsTheCallBack) {
    openLogin();
    navigation->popViewControllerAnimated(true);
    host->settle();
    login.reset();
    // Advancing the clock gives any deferred work a chance to run, yet leaving with the back
    // action produces neither the call-back nor a notification.
    host->advance(1);
    EXPECT_TRUE(events.empty());
}

}  // namespace
