/*
 * Covers third-party login: which platform buttons the login strip shows, the strip's layout and
 * tap dispatch, how ThirdLoginUtility turns an SDK authorisation into a key-value result, and how
 * the login screen turns that result into a thirdPartyLogin request or an authorisation failure.
 * SetUp resets the QQ, WX and ShareService test state, and authorise scripts what ShareService
 * returns for a platform before a button is tapped. openLogin pushes a fresh login whose callback
 * counts successes. waitForOutcome returns once a message was requested or that callback ran.
 */
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/AppConst.h"
#include "Common/BaseViewController.h"
#include "Common/PageJumpManager.h"
#include "Common/UserManager.h"
#include "Common/XPMessageManager.h"
#include "Modules/Account/CommonThirdLoginView.h"
#include "Modules/Account/LoginViewController.h"
#include "Modules/Account/LoginViewsManager.h"
#include "Modules/Account/ThirdLoginButton.h"
#include "Modules/Account/ThirdLoginUtility.h"
#include "Render/ViewRenderer.h"
#include "SDK/QQApiInterface.h"
#include "SDK/ShareService.h"
#include "SDK/WXApi.h"
#include "Testing/TestHost.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINavigationController.h"
#include "app/ScreenTestCase.h"

namespace {

const char* const thirdLoginEndpoint = "app/thirdPartyLogin";

class ThirdLoginTest : public ScreenTestCase {
protected:
    void SetUp() override {
        ScreenTestCase::SetUp();
        QQApiInterface::resetForTesting();
        WXApi::resetForTesting();
        ShareService::resetForTesting();
    }
    void TearDown() override {
        login.reset();
        ScreenTestCase::TearDown();
        // ShareService is reset again after the base teardown so scripted login results don't
        // carry into the next test.
        ShareService::resetForTesting();
    }

    void openLogin() {
        // Each successful login increments callBacks; tests reset it between cases.
        PageJumpManager::goToLogin(root.get(), true, [this] { ++callBacks; });
        host->settle();
        login = std::dynamic_pointer_cast<LoginViewController>(navigation->topViewController());
        ASSERT_TRUE(login);
    }
    std::vector<std::shared_ptr<ThirdLoginButton>> stripButtons() const {
        return TestHost::findViews<ThirdLoginButton>(login->viewsManager()->thirdLoginView());
    }
    bool tapStripButton(const std::string& title) {
        return host->tapButtonWithTitle(login->viewsManager()->thirdLoginView(), title);
    }
    // Runs the loop until the authorisation and any request it caused were handled.
    void waitForOutcome() {
        // requestedMessages records each message the login flow asks to show, so it catches
        // failures; callBacks catches success.
        ASSERT_TRUE(waitFor([this] { return !XPMessageManager::requestedMessages().empty() || callBacks > 0; }));
        host->settle();
    }
    static void authorise(const std::string& platform, ShareAccount account,
                          int code = ShareService::kResponseSuccess) {
        // The scripted result holds the response code and the account, success unless a test
        // passes another code.
        ShareService::setLoginResult(platform, {code, std::move(account)});
    }

    std::shared_ptr<LoginViewController> login;
    int callBacks = 0;
};

TEST_F(ThirdLoginTest, StripShowsTheInstalledPlatformsInOrderWithWeiboAlways) {
    struct Case {
        bool qq, wx;
        std::vector<std::string> titles;
    };
    // Weibo appears in every case; QQ comes first and WeChat last when installed.
    const Case cases[] = {
        {false, false, {"微博登录"}},
        {true, true, {"QQ登录", "微博登录", "微信登录"}},
        {false, true, {"微博登录", "微信登录"}},
    };
    for (const auto& c : cases) {
        QQApiInterface::setQQInstalled(c.qq);
        WXApi::setWXAppInstalled(c.wx);
        openLogin();
        std::vector<std::string> titles;
        auto buttons = stripButtons();
        for (const auto& button : buttons) titles.push_back(button->titleForState(UIControlStateNormal).value_or(""));
        EXPECT_EQ(titles, c.titles);
        double stripWidth = login->viewsManager()->thirdLoginView()->bounds().size.width;
        // Buttons share the width equally, e.g. three buttons on a strip of width w are w / 3
        // each.
        for (const auto& button : buttons) EXPECT_DOUBLE_EQ(button->frame().size.width, stripWidth / buttons.size());
        // The login is popped and released so the next openLogin builds a new strip from the
        // changed install flags.
        navigation->popViewControllerAnimated(false);
        host->settle();
        login.reset();
    }
}

TEST_F(ThirdLoginTest, StripLayoutAndTaps) {
    // An empty platform list yields no strip.
    EXPECT_EQ(CommonThirdLoginView::create({}), nullptr);

    auto strip = CommonThirdLoginView::create({ThirdLoginPlatform::WX});
    ASSERT_TRUE(strip);
    double q = UIImage::imageNamed("qq_login.png")->size().height;
    // The strip is 80 points taller than the QQ image; laid out at 300 wide, a single button fills
    // the width from y 30 with height q + 30.
    EXPECT_DOUBLE_EQ(strip->frame().size.height, q + 80);
    strip->setFrame(CGRectMake(0, 0, 300, q + 80));
    strip->layoutIfNeeded();
    auto buttons = TestHost::findViews<ThirdLoginButton>(strip);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->frame(), CGRectMake(0, 30, 300, q + 30));

    std::vector<std::string> calls;
    strip->wbLoginCallBack = [&] { calls.push_back("wb"); };
    strip->wxLoginCallBack = [&] { calls.push_back("wx"); };
    // Touch-up on the only button calls the WeChat closure and not the Weibo one.
    buttons[0]->sendActionsForControlEvents(UIControlEventTouchUpInside);
    // A button without a platform, or a platform without a closure, does nothing.
    ThirdLoginButton loose;
    // A button with no platform, and a QQ button when no QQ closure is set, both add nothing to
    // calls.
    strip->btnClick(loose);
    loose.platform = ThirdLoginPlatform::QQ;
    strip->btnClick(loose);
    EXPECT_EQ(calls, std::vector<std::string>{"wx"});
    // Raw value 2 maps to WX, while 3 maps to no platform.
    EXPECT_EQ(thirdLoginPlatformFromRaw(2), ThirdLoginPlatform::WX);
    EXPECT_EQ(thirdLoginPlatformFromRaw(3), std::nullopt);
}

TEST_F(ThirdLoginTest, TheSeparatorLineLeavesAGapBehindTheTitle) {
    auto strip = CommonThirdLoginView::create({ThirdLoginPlatform::WX, ThirdLoginPlatform::QQ});
    strip->setFrame(CGRectMake(0, 0, 375, strip->frame().size.height));
    strip->layoutIfNeeded();
    // The separator is the strip's first view, the title the one laid over it.
    auto separator = std::dynamic_pointer_cast<UIImageView>(strip->subviews().at(0));
    auto title = std::dynamic_pointer_cast<UILabel>(strip->subviews().at(1));
    ASSERT_TRUE(separator && title);
    ASSERT_EQ(title->text(), "快速登录");
    const double halfText = title->sizeThatFits({0, 0}).width / 2;
    const double centre = CGRectGetMidX(title->frame()) - separator->frame().origin.x;
    // The separator is rendered at scale 1 and sampled along its middle row.
    auto pixels = renderView(*separator, 1).value();
    const int row = static_cast<int>(separator->bounds().size.height / 2);
    auto lineAt = [&](double x) { return (pixels.at(static_cast<int>(x), row) & 0xFF) > 0x80; };
    // Every 2 points across the title's text width, plus 4 points each side, the line must be
    // absent; 40 points past either edge it must be present.
    for (double x = centre - halfText - 4; x <= centre + halfText + 4; x += 2) {
        EXPECT_FALSE(lineAt(x)) << "the line runs behind the title at " << x - centre;
    }
    EXPECT_TRUE(lineAt(centre - halfText - 40));
    EXPECT_TRUE(lineAt(centre + halfText + 40));
}

TEST_F(ThirdLoginTest, UtilityHandsOnTheAccountWithEveryKeyPresent) {
    // The QQ account has no nickname or avatar, and the Weibo account is entirely empty.
    authorise("qq", ShareAccount{"open-1", std::nullopt, std::nullopt, "qq-token"});
    authorise("sina", ShareAccount{});
    std::vector<std::pair<bool, std::optional<ThirdLoginUtility::Result>>> results;
    auto record = [&](bool success, const std::optional<ThirdLoginUtility::Result>& result) {
        results.emplace_back(success, result);
    };
    std::make_shared<ThirdLoginUtility>()->qqLoginWithViewController(root, record);
    std::make_shared<ThirdLoginUtility>()->wbLoginWithViewController(root, "1234567890", record);
    // The short advance lets the asynchronous completions run.
    host->advance(0.1);
    ASSERT_EQ(results.size(), 2u);
    // Missing values become empty strings, so every key is present; QQ reports open_id and "qq".
    EXPECT_EQ(
        results[0].second,
        (ThirdLoginUtility::Result{
            {"open_id", "open-1"}, {"nick_name", ""}, {"user_face", ""}, {"token", "qq-token"}, {"user_from", "qq"}}));
    // Weibo's result carries user_id and token, with source set to the string passed to
    // wbLoginWithViewController, and "weibo".
    EXPECT_EQ(
        results[1].second,
        (ThirdLoginUtility::Result{{"user_id", ""}, {"source", "1234567890"}, {"token", ""}, {"user_from", "weibo"}}));

    results.clear();
    // A cancelled WeChat authorisation reports failure with no result.
    authorise("wxsession", ShareAccount{"x"}, ShareService::kResponseCancelled);
    std::make_shared<ThirdLoginUtility>()->wxLoginWithViewController(root, record);
    // With a null completion no second entry is recorded.
    std::make_shared<ThirdLoginUtility>()->wxLoginWithViewController(root, nullptr);
    host->advance(0.1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].first);
    EXPECT_EQ(results[0].second, std::nullopt);
}

TEST_F(ThirdLoginTest, EachPlatformLogsInSendingItsOwnTokenAsThirdPartyToken) {
    struct Case {
        std::string sdkPlatform, buttonTitle, thirdParty;
        ShareAccount account;
        std::string expectedName;
    };
    // Each case pairs the SDK platform key with the button title and the thirdParty label sent to
    // the server.
    const Case cases[] = {
        // The tokens the service issues: the platform checks them.
        {"qq",
         "QQ登录",
         "QQ",
         {"qq-open", "小Q", "https://img.example/q.png", ShareService::issueToken("qq-open")},
         "小Q"},
        {"wxsession",
         "微信登录",
         "WECHAT",
         {"wx-open", "小微", std::nullopt, ShareService::issueToken("wx-open")},
         "小微"},
        {"sina", "微博登录", "WEIBO", {"wb-user", "ignored", "ignored", ShareService::issueToken("wb-user")}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.thirdParty);
        // Logging out, clearing requests and zeroing the counter make each case start fresh.
        UserManager::defaultManager()->logout();
        server->clearRequests();
        callBacks = 0;
        authorise(c.sdkPlatform, c.account);
        openLogin();
        ASSERT_TRUE(tapStripButton(c.buttonTitle));
        waitForOutcome();

        auto sent = server->requestsTo(thirdLoginEndpoint);
        ASSERT_EQ(sent.size(), 1u);
        JSON body = JSON::parse(sent[0].body);
        EXPECT_EQ(body["thirdParty"], c.thirdParty);
        // identifier and thirdPartyToken come straight from the account's usid and accessToken.
        EXPECT_EQ(body["identifier"], *c.account.usid);
        EXPECT_EQ(body["thirdPartyToken"], *c.account.accessToken);
        EXPECT_EQ(body["name"], c.expectedName);
        EXPECT_EQ(callBacks, 1);
        EXPECT_TRUE(UserManager::defaultManager()->isLogin());
        // On success the callback runs once and the stack returns to root alone.
        EXPECT_EQ(navigation->viewControllers().size(), 1u);
        login.reset();
    }
}

TEST_F(ThirdLoginTest, UnusableAuthorisationsEndWithAuthorisationFailedAndSendNothing) {
    struct Case {
        std::string sdkPlatform, buttonTitle;
        ShareAccount account;
        int code;
    };
    // An empty nickname, a missing identifier, a missing token and a failed response each give a
    // single authorisation-failed message.
    const Case cases[] = {
        {"qq", "QQ登录", {"qq-open", "", "face", "t"}, ShareService::kResponseSuccess},             // no nickname
        {"qq", "QQ登录", {std::nullopt, "n", "face", "t"}, ShareService::kResponseSuccess},         // no identifier
        {"sina", "微博登录", {"wb-user", "n", "p", std::nullopt}, ShareService::kResponseSuccess},  // no token
        {"wxsession", "微信登录", {"wx-open", "n", "p", "t"}, ShareService::kResponseFailed},
    };
    // A single login screen serves all cases; messages are reset per case.
    openLogin();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sdkPlatform);
        XPMessageManager::defaultManager()->resetForTesting();
        authorise(c.sdkPlatform, c.account, c.code);
        ASSERT_TRUE(tapStripButton(c.buttonTitle));
        waitForOutcome();
        EXPECT_EQ(XPMessageManager::requestedMessages(), std::vector<std::string>{"授权失败"});
    }
    // None of these cases reaches the server or the callback.
    EXPECT_TRUE(server->requestsTo(thirdLoginEndpoint).empty());
    EXPECT_EQ(callBacks, 0);

    XPMessageManager::defaultManager()->resetForTesting();
    // Calling the handler directly: a result lacking user_from and one with an unrecognised
    // user_from both end in the failure message.
    login->handleThirdLoginResult(true, ThirdLoginUtility::Result{{"open_id", "x"}, {"nick_name", "n"}});
    login->handleThirdLoginResult(true, ThirdLoginUtility::Result{{"user_from", "facebook"}, {"open_id", "x"}});
    EXPECT_EQ(XPMessageManager::requestedMessages(), (std::vector<std::string>{"授权失败", "授权失败"}));
}

TEST_F(ThirdLoginTest, AnEmptyAvatarIsSentAsAnEmptyPicture) {
    authorise("qq", ShareAccount{"qq-open", "小Q", std::nullopt, "qq-token"});
    openLogin();
    ASSERT_TRUE(tapStripButton("QQ登录"));
    waitForOutcome();
    auto sent = server->requestsTo(thirdLoginEndpoint);
    ASSERT_EQ(sent.size(), 1u);
    // A missing avatar is sent as an empty picture string.
    EXPECT_EQ(JSON::parse(sent[0].body)["picture"], "");
}

TEST_F(ThirdLoginTest, NothingPrintedContainsTheThirdPartyOrSessionToken) {
    // Distinctive token values in the authorisation and the scripted session answer can be
    // searched for in the output.
    authorise("sina", ShareAccount{"wb-user", "", "", "wb-SECRET-token"});
    server->script(thirdLoginEndpoint,
                   ScriptedAnswer::withBody(R"({"success":true,"error":"","data":{"accessToken":"sess-SECRET-1"}})"));
    openLogin();
    // Both streams are captured around the whole login, from tap to outcome.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(tapStripButton("微博登录"));
    waitForOutcome();
    std::string printed = testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();
    EXPECT_EQ(callBacks, 1);
    // Neither the platform token nor the session token may appear in anything printed.
    EXPECT_EQ(printed.find("wb-SECRET-token"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("sess-SECRET-1"), std::string::npos) << printed;
}

}  // namespace
