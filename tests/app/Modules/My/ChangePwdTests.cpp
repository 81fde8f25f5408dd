/*
 * Tests the change-password screen against the scripted platform. The fixture logs the demo user
 * in on the platform, stores the token and phone, and pushes the screen. Tests fill the three
 * fields held by the view manager and tap OK. They cover the layout, the order of local checks,
 * the trimmed request body, the toast for each refusal, printed output free of passwords, and an
 * answer that arrives after the screen is gone.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Common/BaseViewController.h"
#include "Common/PageJumpManager.h"
#include "Common/UserManager.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/CustomLoadingView.h"
#include "Common/Views/LightRedButton.h"
#include "Common/XPMessageManager.h"
#include "Modules/My/ChangePwdViewController.h"
#include "Modules/My/ChangePwdViewManager.h"
#include "UIKit/UIScrollView.h"
#include "UserStore.h"
#include "app/ScreenTestCase.h"

namespace {

const char* const passwordEndpoint = "app/updatePassword";

class ChangePwdTest : public ScreenTestCase {
protected:
    void SetUp() override {
        ScreenTestCase::SetUp();
        // A real login token, so the platform accepts the change request and actually updates the
        // password.
        token = server->users().passwordLogin(UserStore::demoPhone, UserStore::demoPassword).accessToken;
        UserManager::defaultManager()->setAccessToken(token);
        UserManager::defaultManager()->setPhone(UserStore::demoPhone);
        PageJumpManager::goToChangePwd(root.get());
        host->settle();
        screen = std::dynamic_pointer_cast<ChangePwdViewController>(navigation->topViewController());
        ASSERT_TRUE(screen);
    }
    void TearDown() override {
        screen.reset();
        ScreenTestCase::TearDown();
    }
    std::shared_ptr<ChangePwdViewManager> form() const { return screen->viewsManager(); }
    void fill(const std::string& origin, const std::string& fresh, const std::string& again) {
        form()->originPasswordTf()->setText(origin);
        form()->newPasswordTf()->setText(fresh);
        form()->renewPasswordTf()->setText(again);
    }
    // Taps OK and waits for the resulting toast before returning.
    void tapOkAndWait() { tapAndWaitForToast(form()->okBtn()); }

    std::string token;
    std::shared_ptr<ChangePwdViewController> screen;
};

}  // namespace

TEST_F(ChangePwdTest, TheFormHasThreeSecureFieldsAndItsButtonLaidOutInOrder) {
    EXPECT_EQ(screen->title(), "更改密码");
    const std::vector<std::pair<std::shared_ptr<CommonTextField>, std::string>> fields = {
        {form()->originPasswordTf(), "请输入旧密码"},
        {form()->newPasswordTf(), "请输入新密码"},
        {form()->renewPasswordTf(), "请再次输入新密码"},
    };
    double top = 20;
    for (const auto& [field, placeholder] : fields) {
        EXPECT_EQ(field->placeholder(), placeholder);
        EXPECT_TRUE(field->isSecureTextEntry());
        // Fields are 20 points from each side of a 375-point width, so 335 wide and 35 high, with
        // tops at 20, 70 and 120.
        EXPECT_EQ(field->frame(), CGRectMake(20, top, 375 - 40, 35));
        top += 50;
    }
    // The button follows the last field at 120 + 50 = 170.
    EXPECT_EQ(form()->okBtn()->frame(), CGRectMake(20, 170, 335, 35));
    // The scroll content is 79 points shorter than the screen's view.
    EXPECT_DOUBLE_EQ(form()->scrollView()->contentSize().height, screen->view()->bounds().size.height - 79);
}

TEST_F(ChangePwdTest, ChecksStopAtTheFirstFailingFieldAndSendNothing) {
    struct Case {
        std::string origin, fresh, again, toast;
    };
    // Blank means spaces, tabs or a full-width space, so these count as empty. Fields are checked
    // in order: old, new, repeat, then a case-sensitive match, where "New" differs from "new".
    // Only the first failure is reported.
    const Case cases[] = {
        {"", "new", "new", "请输入原始密码"},
        {" \t　", "new", "new", "请输入原始密码"},
        {"old", "  ", "", "请输入新密码"},
        {"old", "new", " ", "请再次输入新密码"},
        {"old", "new", "New", "两次输入的新密码不一致"},
    };
    for (const auto& c : cases) {
        fill(c.origin, c.fresh, c.again);
        ASSERT_TRUE(host->tap(form()->okBtn()));
        EXPECT_EQ(lastToast(), c.toast) << c.origin << "/" << c.fresh << "/" << c.again;
    }
    EXPECT_TRUE(server->requestsTo(passwordEndpoint).empty());
}

TEST_F(ChangePwdTest, ASuccessfulChangeSendsTrimmedPasswordsAndCloses) {
    // Whitespace around each entry is trimmed: "  fresh-pw " matches "fresh-pw", and the padded
    // old password is sent bare.
    fill(" " + UserStore::demoPassword + " ", "  fresh-pw ", "fresh-pw");
    tapOkAndWait();
    EXPECT_EQ(lastToast(), "修改成功");
    // Success pops the screen, with animation, back to the root.
    EXPECT_EQ(navigation->topViewController(), root);
    EXPECT_TRUE(navigation->recordedOperations().back().animated);
    const auto sent = server->requestsTo(passwordEndpoint);
    ASSERT_EQ(sent.size(), 1u);
    const JSON body = JSON::parse(sent[0].body);
    EXPECT_EQ(body["oldPassword"], UserStore::demoPassword);
    EXPECT_EQ(body["password"], "fresh-pw");
    EXPECT_EQ(body["accessToken"], token);
    EXPECT_TRUE(body["deviceId"].is_string());
    // The platform now accepts a login with the new password, while the stored token stays
    // unchanged.
    EXPECT_TRUE(server->users().passwordLogin(UserStore::demoPhone, "fresh-pw").error.empty());
    EXPECT_EQ(UserManager::defaultManager()->accessToken(), token) << "nothing stored changes";
}

TEST_F(ChangePwdTest, EachRefusalSaysWhyAndTheScreenStays) {
    struct Case {
        ScriptedAnswer answer;
        std::string toast;
    };
    // Only the exact upper-case code means a wrong old password; lower case or an empty error is
    // unknown. success false gives the status toast, a non-object the parse toast, and a dropped
    // connection the network toast.
    const Case cases[] = {
        {ScriptedAnswer::withBody(R"({"success":true,"error":"ERROR_USER_INCORRECT_PASSWORD","data":false})"),
         "旧密码错误"},
        {ScriptedAnswer::withBody(R"({"success":true,"error":"error_user_incorrect_password","data":false})"),
         "未知错误"},
        {ScriptedAnswer::withBody(R"({"success":true,"error":""})"), "未知错误"},
        {ScriptedAnswer::withBody(R"({"success":false,"error":"ERROR_USER_INCORRECT_PASSWORD"})"), "接口状态失败"},
        {ScriptedAnswer::withBody("[true]"), "解析服务器数据结构失败"},
        {ScriptedAnswer::dropped(), "网络请求失败，请重试"},
    };
    fill("old", "new", "new");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        server->script(passwordEndpoint, c.answer);
        tapOkAndWait();
        EXPECT_EQ(lastToast(), c.toast);
        // After each refusal the screen stays, the loading box is gone and the entered text is
        // kept.
        EXPECT_EQ(navigation->topViewController(), screen);
        EXPECT_FALSE(screen->view()->viewWithTag(CustomLoadingView::kHostedViewTag));
        EXPECT_EQ(form()->newPasswordTf()->text(), "new");
    }
    server->clearScripts();
    // Without a script the platform itself checks "old" and refuses it.
    tapOkAndWait();
    EXPECT_EQ(lastToast(), "旧密码错误") << "the platform checks the old password";
}

TEST_F(ChangePwdTest, NothingPrintedContainsThePasswords) {
    // Both streams are captured over a complete change, from filling the fields to the toast.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    fill(UserStore::demoPassword, "pw-SECRET-7", "pw-SECRET-7");
    tapOkAndWait();
    const std::string printed = testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("pw-SECRET-7"), std::string::npos) << printed;
    EXPECT_EQ(printed.find(UserStore::demoPassword), std::string::npos) << printed;
}

TEST_F(ChangePwdTest, AnAnswerAfterTheScreenWasLeftDoesNothing) {
    auto answer = holdAnswers(passwordEndpoint);
    fill(UserStore::demoPassword, "fresh-pw", "fresh-pw");
    // The answer is held while the screen is popped and released. It arrives only after the weak
    // pointer shows the screen is freed, so the one request gets no toast.
    ASSERT_TRUE(host->tap(form()->okBtn()));
    navigation->popViewControllerAnimated(false);
    std::weak_ptr<ChangePwdViewController> gone = screen;
    screen.reset();
    host->settle();
    EXPECT_TRUE(gone.expired());
    answer->open();
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(server->requestsTo(passwordEndpoint).size(), 1u);
    EXPECT_TRUE(toasts().empty());
}
