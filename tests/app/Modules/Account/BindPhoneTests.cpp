/*
 * Drives the bind-phone screen for a third-party session against the scripted server of
 * `ScreenTestCase`. SetUp signs in through a third-party login that has no phone number, stores
 * that token in `UserManager`, opens the screen with `PageJumpManager::goToBindPhone` and keeps
 * the pushed controller; `form()` reaches its fields and buttons. The tests cover the code row's
 * frames, the code request followed by binding, each refusing answer, empty input, the phone
 * length limit, what happens once the screen has gone, and how the two response types read their
 * JSON.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Common/BaseViewController.h"
#include "Common/PageJumpManager.h"
#include "Common/Request/ThirdLoginBindPhoneSendVerificationCodeResponse.h"
#include "Common/Request/ThirdLoginBindPhoneSetPwdResponse.h"
#include "Common/UserManager.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/LightRedButton.h"
#include "Common/XPMessageManager.h"
#include "Modules/Account/ThirdLoginBindPhoneViewController.h"
#include "Modules/Account/ThirdLoginBindPhoneViewManager.h"
#include "Modules/Account/VerificationCodeCountdown.h"
#include "Testing/TestHost.h"
#include "UIKit/UINavigationController.h"
#include "UserStore.h"
#include "app/ScreenTestCase.h"

namespace {

// These endpoint names are used both to read back the requests sent and to script the server's
// answers.
const char* const bindCodeEndpoint = "app/checkUserAndsendVerificationCode";
const char* const bindEndpoint = "app/updateSecurityInfo";
// Used wherever the server is expected to accept the number for a code and for binding.
const std::string freeNumber = "13711112222";

class BindPhoneTest : public ScreenTestCase {
protected:
    void SetUp() override {
        ScreenTestCase::SetUp();
        // A session made by a WeChat login: no phone number yet.
        token = server->users().thirdPartyLogin("WECHAT", "wx-7", "微信用户", "").accessToken;
        // The token is kept so the tests can check that the code request carries it and that
        // binding leaves it in place.
        UserManager::defaultManager()->setAccessToken(token);
        UserManager::defaultManager()->setName("微信用户");
        PageJumpManager::goToBindPhone(root.get());
        // Settling lets the push finish, so the top controller is the bind screen.
        host->settle();
        screen = std::dynamic_pointer_cast<ThirdLoginBindPhoneViewController>(navigation->topViewController());
        ASSERT_TRUE(screen);
    }
    void TearDown() override {
        // The fixture drops its own reference before the base class tears down the navigation.
        screen.reset();
        ScreenTestCase::TearDown();
    }

    std::shared_ptr<ThirdLoginBindPhoneViewManager> form() const { return screen->viewsManager(); }

    std::shared_ptr<ThirdLoginBindPhoneViewController> screen;
    std::string token;
};

TEST_F(BindPhoneTest, CodeRowHoldsTheFieldAndTheButtonAtTheRightMargin) {
    const double width = form()->scrollView()->bounds().size.width;
    EXPECT_EQ(form()->phoneNumberTf()->frame(), CGRectMake(20, 20, width - 40, 35));
    // The button at the right margin, the code field from the left margin to 5 points under the button.
    EXPECT_EQ(form()->getCaptchaBtn()->frame(), CGRectMake(width - 105, 70, 85, 35));
    EXPECT_EQ(form()->captchaNumberTf()->frame(), CGRectMake(20, 70, width - 120, 35));
    // The content is exactly as wide as the scroll view, so the form never scrolls sideways.
    EXPECT_EQ(form()->scrollView()->contentSize().width, width);
    ASSERT_TRUE(host->tap(form()->captchaNumberTf()));
    // The field still takes focus when tapped, even though the button overlaps its right end.
    EXPECT_TRUE(form()->captchaNumberTf()->isFirstResponder());
}

TEST_F(BindPhoneTest, CodeThenBindingStoresTheNumberAndGoesBack) {
    EXPECT_EQ(screen->title(), "关联设置");
    auto getCode = form()->getCaptchaBtn();
    // The padded number is sent trimmed, as the body check below shows.
    form()->phoneNumberTf()->setText("  " + freeNumber + " ");
    tapAndWaitForToast(getCode);
    EXPECT_EQ(lastToast(), "发送验证码成功，请注意查收");
    auto sent = server->requestsTo(bindCodeEndpoint);
    ASSERT_EQ(sent.size(), 1u);
    JSON body = JSON::parse(sent[0].body);
    EXPECT_EQ(body["phone"], freeNumber);
    EXPECT_EQ(body["type"], "thirdPartyBinding");
    EXPECT_EQ(body["accessToken"], token);
    EXPECT_FALSE(getCode->isEnabled());
    // The countdown shows 59 right after a successful send, and after 59 more seconds the button
    // is enabled again with its first title.
    EXPECT_EQ(getCode->titleForState(UIControlStateDisabled), "59");
    host->advance(59);
    EXPECT_TRUE(getCode->isEnabled());
    EXPECT_EQ(getCode->currentTitle(), "获取验证码");

    // The code and password are padded too; the later password login with "secret" shows the
    // password was stored trimmed.
    form()->captchaNumberTf()->setText(" 123456 ");
    form()->pwdTf()->setText(" secret ");
    tapAndWaitForToast(form()->okBtn());
    EXPECT_EQ(lastToast(), "绑定手机号成功，以后您可以使用手机号和验证码登录");
    EXPECT_EQ(UserManager::defaultManager()->phone(), freeNumber);
    EXPECT_EQ(UserManager::defaultManager()->accessToken(), token);
    // A successful binding pops back to the root screen and keeps the same session token.
    EXPECT_EQ(navigation->topViewController(), root);
    EXPECT_TRUE(server->users().passwordLogin(freeNumber, "secret").error.empty());
}

TEST_F(BindPhoneTest, CodeAnswersThatSendNothingLeaveTheButtonUsable) {
    struct Case {
        std::string answer, toast;
    };
    // Each answer sends no code: the number is taken, the data is false without `exists`, success
    // is false, the JSON is an array, or the body is not JSON. Each case has its own toast, and
    // the button stays enabled because no countdown starts.
    const Case cases[] = {
        {R"({"success":true,"error":"","data":false,"exists":true})", "您的手机号已经被占用了，请换个手机试试"},
        {R"({"success":true,"error":"","data":false})", "接口状态失败"},
        {R"({"success":false,"error":"X"})", "发送失败，错误未知"},
        {R"([true])", "解析服务器数据结构失败"},
        {"not json", "网络请求失败，请重试"},
    };
    form()->phoneNumberTf()->setText(freeNumber);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        server->script(bindCodeEndpoint, ScriptedAnswer::withBody(c.answer));
        tapAndWaitForToast(form()->getCaptchaBtn());
        EXPECT_EQ(lastToast(), c.toast);
        EXPECT_TRUE(form()->getCaptchaBtn()->isEnabled());
    }
}

// Whitespace-only fields count as empty. The code button checks only the phone, while the OK
// button checks phone, code and password in that order, so the four taps give these four toasts
// and send nothing.
TEST_F(BindPhoneTest, EmptyFieldsAreNamedAndNothingIsSent) {
    form()->phoneNumberTf()->setText("   ");
    host->tap(form()->getCaptchaBtn());
    host->tap(form()->okBtn());
    form()->phoneNumberTf()->setText(freeNumber);
    host->tap(form()->okBtn());
    form()->captchaNumberTf()->setText("123456");
    form()->pwdTf()->setText(" \n");
    host->tap(form()->okBtn());
    EXPECT_EQ(toasts(), (std::vector<std::string>{"请输入手机号", "请输入手机号", "请输入验证码", "请输入密码"}));
    EXPECT_TRUE(server->requestsTo(bindCodeEndpoint).empty());
    EXPECT_TRUE(server->requestsTo(bindEndpoint).empty());
}

// The scripts are cleared on every round, so the first case gets the server's real refusal of code
// 000000 rather than the scripted answer left by an earlier round.
TEST_F(BindPhoneTest, BindingRefusalsKeepTheScreenAndTheSession) {
    struct Case {
        std::string answer, toast;
    };
    const Case cases[] = {
        {"", "验证码错误"},  // the platform's own answer to a wrong code
        {R"({"success":true,"error":"","data":false})", "绑定失败，错误原因未知"},
        {R"({"success":false,"error":""})", "接口状态失败"},
        {"not json", "网络请求失败，请重试"},
    };
    form()->phoneNumberTf()->setText(freeNumber);
    form()->captchaNumberTf()->setText("000000");
    form()->pwdTf()->setText("secret");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        server->clearScripts();
        if (!c.answer.empty()) server->script(bindEndpoint, ScriptedAnswer::withBody(c.answer));
        tapAndWaitForToast(form()->okBtn());
        EXPECT_EQ(lastToast(), c.toast);
        EXPECT_EQ(navigation->topViewController(), screen);
        // After every refusal the screen stays on top and no phone number is stored.
        EXPECT_EQ(UserManager::defaultManager()->phone(), "");
    }
}

// The phone field takes exactly 11 characters: the twelfth is refused, deleting is still allowed,
// and the password field has no such limit.
TEST_F(BindPhoneTest, PhoneFieldTakesAtMostElevenCharacters) {
    auto phone = form()->phoneNumberTf();
    EXPECT_TRUE(host->typeText(phone, "13711112222"));
    EXPECT_FALSE(host->typeText(phone, "3"));
    EXPECT_EQ(phone->text(), "13711112222");
    EXPECT_TRUE(phone->deleteBackwardFromUser());
    EXPECT_TRUE(host->typeText(form()->pwdTf(), "a password longer than eleven"));
}

// A code is requested first so the countdown is running; then the binding answer is held, the
// binding tapped and the screen popped and released before the answer arrives.
TEST_F(BindPhoneTest, LeavingTheScreenStopsTheCountdownAndDropsLateAnswers) {
    form()->phoneNumberTf()->setText(freeNumber);
    tapAndWaitForToast(form()->getCaptchaBtn());
    std::weak_ptr<ThirdLoginBindPhoneViewController> weakScreen = screen;
    // The countdown is held here so it can still be checked once the screen is gone.
    auto countdown = form()->countdown();
    auto answer = holdAnswers(bindEndpoint, ScriptedAnswer::withBody(R"({"success":true,"error":"","data":true})"));
    form()->captchaNumberTf()->setText("123456");
    form()->pwdTf()->setText("secret");
    host->tap(form()->okBtn());
    navigation->popViewControllerAnimated(false);
    screen.reset();
    host->advance(1);
    // Neither the pending request nor the running countdown keeps the controller alive, and the
    // countdown has stopped.
    EXPECT_TRUE(weakScreen.expired());
    EXPECT_FALSE(countdown->isCounting());
    answer->open();
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(server->requestsTo(bindEndpoint).size(), 1u);
    // The late success answer arrives after the request was sent once, yet no phone number is
    // stored.
    EXPECT_EQ(UserManager::defaultManager()->phone(), "");
}

// Only a JSON boolean counts: the string "true" reads as false, and a missing `exists` reads as
// false.
TEST(BindPhoneResponses, ReadDataExistsAndTheExactCaptchaErrorCode) {
    ThirdLoginBindPhoneSendVerificationCodeResponse taken;
    ASSERT_TRUE(taken.parseWithJsonObject(JSON::parse(R"({"success":true,"data":false,"exists":true})")));
    EXPECT_FALSE(taken.data.boolValue());
    EXPECT_TRUE(taken.exists.boolValue());
    ThirdLoginBindPhoneSendVerificationCodeResponse silent;
    ASSERT_TRUE(silent.parseWithJsonObject(JSON::parse(R"({"success":true,"data":"true"})")));
    EXPECT_FALSE(silent.data.boolValue());
    EXPECT_FALSE(silent.exists.boolValue());

    const std::pair<const char*, bool> codes[] = {{"ERROR_USER_INCORRECT_VERIFICATION_CODE", true},
                                                  {"error_user_incorrect_verification_code", false},
                                                  {"", false}};
    // The captcha error must match the upper-case code exactly; the lower-case form and an empty
    // error do not count, and a JSON array fails to parse.
    for (const auto& [code, captchaError] : codes) {
        ThirdLoginBindPhoneSetPwdResponse response;
        ASSERT_TRUE(response.parseWithJsonObject({{"success", true}, {"data", false}, {"error", code}}));
        EXPECT_EQ(response.isCaptchaError(), captchaError) << code;
    }
    EXPECT_FALSE(ThirdLoginBindPhoneSetPwdResponse().parseWithJsonObject(JSON::array()));
}

}  // namespace
