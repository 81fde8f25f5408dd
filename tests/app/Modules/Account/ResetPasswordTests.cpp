/*
 * Exercises the forgot-password screen opened from root: the layout of the code row, the
 * existence-check-then-code request chain and its 59-second countdown, the guard against taps
 * while a check runs, the order in which the confirm fields are validated, and how each reset
 * answer maps to a toast. The fixture keeps the screen and reaches its views through form(), and
 * fillConfirmFields sets the four confirm fields directly, bypassing typing. Tests wait on toasts
 * or hold answers with helpers from ScreenTestCase.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Common/BaseViewController.h"
#include "Common/PageJumpManager.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/LightRedButton.h"
#include "Common/XPMessageManager.h"
#include "Modules/Account/ResetPwdViewController.h"
#include "Modules/Account/ResetPwdViewControllerViewManager.h"
#include "Testing/TestHost.h"
#include "UIKit/UINavigationController.h"
#include "UserStore.h"
#include "app/ScreenTestCase.h"

namespace {

// Paths used to filter recorded requests and to script answers; the first two are the same
// endpoints the registration flow calls.
const char* const resetExistenceEndpoint = "app/checkUserExisting";
const char* const resetCodeEndpoint = "app/sendVerificationCode";
const char* const resetEndpoint = "app/resetPassword";

class ResetPasswordTest : public ScreenTestCase {
protected:
    void SetUp() override {
        ScreenTestCase::SetUp();
        PageJumpManager::goToResetPwd(root.get());
        host->settle();
        screen = std::dynamic_pointer_cast<ResetPwdViewController>(navigation->topViewController());
        ASSERT_TRUE(screen);
    }
    void TearDown() override {
        screen.reset();
        ScreenTestCase::TearDown();
    }

    std::shared_ptr<ResetPwdViewControllerViewManager> form() const { return screen->viewsManager(); }
    // Fields are filled in the order the confirm button checks them.
    void fillConfirmFields(const std::string& phone, const std::string& code, const std::string& pwd,
                           const std::string& repeated) {
        form()->phoneNumberTf()->setText(phone);
        form()->captchaNumberTf()->setText(code);
        form()->pwdTf()->setText(pwd);
        form()->newPwdTf()->setText(repeated);
    }

    std::shared_ptr<ResetPwdViewController> screen;
};

TEST_F(ResetPasswordTest, CodeRowHoldsTheFieldAndTheButtonAtTheRightMargin) {
    const double width = form()->scrollView()->bounds().size.width;
    // Worked for a 375-point width: the button spans 270 to 355, ending at the 20-point right
    // margin, while the code field spans 20 to 275, reaching 5 points under the button.
    EXPECT_EQ(form()->phoneNumberTf()->frame(), CGRectMake(20, 20, width - 40, 35));
    // The button at the right margin, the code field from the left margin to 5 points under the button.
    EXPECT_EQ(form()->getCaptchaBtn()->frame(), CGRectMake(width - 105, 70, 85, 35));
    EXPECT_EQ(form()->captchaNumberTf()->frame(), CGRectMake(20, 70, width - 120, 35));
    // The content is exactly as wide as the scroll view, so there is no horizontal scrolling.
    EXPECT_EQ(form()->scrollView()->contentSize().width, width);
    ASSERT_TRUE(host->tap(form()->captchaNumberTf()));
    EXPECT_TRUE(form()->captchaNumberTf()->isFirstResponder());
}

TEST_F(ResetPasswordTest, CodeIsRequestedForTheTrimmedNumberTheCheckAccepted) {
    EXPECT_EQ(screen->title(), "忘记密码");
    // Padded with a space and a tab; both requests carry the bare number.
    form()->phoneNumberTf()->setText(" " + UserStore::demoPhone + "\t");
    tapAndWaitForToast(form()->getCaptchaBtn());
    EXPECT_EQ(lastToast(), "发送验证码成功，请注意查收");
    auto checked = server->requestsTo(resetExistenceEndpoint);
    auto asked = server->requestsTo(resetCodeEndpoint);
    ASSERT_EQ(checked.size(), 1u);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(JSON::parse(checked[0].body)["phone"], UserStore::demoPhone);
    JSON code = JSON::parse(asked[0].body);
    EXPECT_EQ(code["phone"], UserStore::demoPhone);
    // The type tag distinguishes this code from the registration one.
    EXPECT_EQ(code["type"], "resetPassword");
    EXPECT_FALSE(form()->getCaptchaBtn()->isEnabled());
    // Once the code is sent, the disabled title shows the seconds left, starting at 59.
    EXPECT_EQ(form()->getCaptchaBtn()->titleForState(UIControlStateDisabled), "59");
    host->advance(59);
    EXPECT_TRUE(form()->getCaptchaBtn()->isEnabled());
}

TEST_F(ResetPasswordTest, TapsWhileACheckRunsAreIgnored) {
    // The check answer is held back, so the check is still pending during the extra taps.
    auto answer = holdAnswers(resetExistenceEndpoint);
    form()->phoneNumberTf()->setText(UserStore::demoPhone);
    ASSERT_TRUE(host->tap(form()->getCaptchaBtn()));
    EXPECT_TRUE(form()->isCheckingUser());
    // These taps arrive while isCheckingUser is true and add no requests.
    host->tap(form()->getCaptchaBtn());
    host->tap(form()->getCaptchaBtn());
    answer->open();
    ASSERT_TRUE(waitFor([&] { return !toasts().empty(); }));
    EXPECT_EQ(server->requestsTo(resetExistenceEndpoint).size(), 1u);
    // Once released, a single check leads to a single code request and the flag clears.
    EXPECT_EQ(server->requestsTo(resetCodeEndpoint).size(), 1u);
    EXPECT_FALSE(form()->isCheckingUser());
}

TEST_F(ResetPasswordTest, UnknownNumberOrFailedCheckSendsNoCode) {
    // A number the server doesn't know gets the "user does not exist" toast and no code.
    form()->phoneNumberTf()->setText("13711119999");
    tapAndWaitForToast(form()->getCaptchaBtn());
    EXPECT_EQ(lastToast(), "该用户不存在，请重新输入");
    // A dropped connection on the check gives its own toast.
    server->script(resetExistenceEndpoint, ScriptedAnswer::dropped());
    tapAndWaitForToast(form()->getCaptchaBtn());
    EXPECT_EQ(lastToast(), "请求错误");
    // An unreadable or unsuccessful check stays silent.
    server->script(resetExistenceEndpoint, ScriptedAnswer::withBody(R"({"success":false,"error":""})"));
    host->tap(form()->getCaptchaBtn());
    ASSERT_TRUE(waitFor([&] { return !form()->isCheckingUser(); }));
    EXPECT_EQ(toasts().size(), 2u);
    EXPECT_TRUE(server->requestsTo(resetCodeEndpoint).empty());
}

TEST_F(ResetPasswordTest, ConfirmChecksTheFieldsInOrder) {
    struct Case {
        std::string phone, code, pwd, repeated, toast;
    };
    // Whitespace and a newline count as empty; "138" passes because the phone is only checked for
    // emptiness here; the repeat is compared only after all four fields are filled.
    const Case cases[] = {
        {" ", "1", "a", "a", "请输入手机号"},           {"138", "\n", "a", "a", "请输入验证码"},
        {"138", "1", "  ", "a", "请输入新密码"},        {"138", "1", "a", "", "请再次输入新密码"},
        {"138", "1", "a", "b", "两次输入的密码不一致"},
    };
    for (const auto& c : cases) {
        fillConfirmFields(c.phone, c.code, c.pwd, c.repeated);
        host->tap(form()->okBtn());
        EXPECT_EQ(lastToast(), c.toast);
    }
    EXPECT_TRUE(server->requestsTo(resetEndpoint).empty());
}

TEST_F(ResetPasswordTest, SuccessfulResetSendsTrimmedValuesAndGoesBack) {
    // The padding differs between the two passwords, yet they match once trimmed, so trimming
    // comes before the comparison.
    fillConfirmFields(" " + UserStore::demoPhone, "123456 ", " new-pw", "new-pw ");
    tapAndWaitForToast(form()->okBtn());
    EXPECT_EQ(lastToast(), "重设密码成功");
    EXPECT_EQ(navigation->topViewController(), root);
    auto sent = server->requestsTo(resetEndpoint);
    ASSERT_EQ(sent.size(), 1u);
    JSON body = JSON::parse(sent[0].body);
    // The body holds exactly the three trimmed values and nothing else.
    EXPECT_EQ(body, JSON::parse(R"({"phone":"13800000000","verificationCode":"123456","password":"new-pw"})"));
    EXPECT_TRUE(server->users().passwordLogin(UserStore::demoPhone, "new-pw").error.empty());
}

TEST_F(ResetPasswordTest, RefusedResetsExplainWhyAndStay) {
    struct Case {
        std::string answer, toast;
    };
    // Error codes match case-sensitively: the lower-case variant falls to the generic toast;
    // success false, a non-object and non-JSON each get their own toast.
    const Case cases[] = {
        {R"({"success":true,"error":"ERROR_USER_INCORRECT_VERIFICATION_CODE","data":false})", "验证码错误"},
        {R"({"success":true,"error":"ERROR_USER_NOT_FOUND","data":false})", "用户不存在"},
        {R"({"success":true,"error":"error_user_not_found","data":false})", "遇到未知错误，重设密码失败，请重试"},
        {R"({"success":false,"error":""})", "接口状态失败"},
        {R"([1])", "解析服务器数据结构失败"},
        {"<html>", "网络请求失败，请重试"},
    };
    fillConfirmFields(UserStore::demoPhone, "123456", "pw", "pw");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        server->script(resetEndpoint, ScriptedAnswer::withBody(c.answer));
        tapAndWaitForToast(form()->okBtn());
        EXPECT_EQ(lastToast(), c.toast);
        EXPECT_EQ(navigation->topViewController(), screen);
    }
}

TEST_F(ResetPasswordTest, RejectedCodeRequestKeepsTheButtonUsable) {
    // A refused or unreadable code answer keeps the button enabled, so no countdown starts.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"success":true,"error":"","data":false})", "发送验证码失败"},
        {"garbage", "由于网络原因发送失败，请重试"},
    };
    form()->phoneNumberTf()->setText(UserStore::demoPhone);
    for (const auto& [answer, toast] : cases) {
        server->script(resetCodeEndpoint, ScriptedAnswer::withBody(answer));
        tapAndWaitForToast(form()->getCaptchaBtn());
        EXPECT_EQ(lastToast(), toast);
        EXPECT_TRUE(form()->getCaptchaBtn()->isEnabled());
    }
}

}  // namespace
