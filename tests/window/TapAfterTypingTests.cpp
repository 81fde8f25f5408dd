#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Common/PageJumpManager.h"
#include "Common/UserManager.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/LightRedButton.h"
#include "Common/XPMessageManager.h"
#include "Foundation/NSRunLoop.h"
#include "Modules/Account/ResetPwdViewController.h"
#include "Modules/Account/ResetPwdViewControllerViewManager.h"
#include "Modules/Account/ThirdLoginBindPhoneViewController.h"
#include "Modules/Account/ThirdLoginBindPhoneViewManager.h"
#include "Modules/Account/VerificationCodeCountdown.h"
#include "window/WindowTestCase.h"

namespace {

enum class Form { Reset, Bind };
enum class Target { Code, Password, Ok };

// A click made `madeAt` seconds after the one on 获取验证码, then the text typed at once.
struct Tap {
    Target target;
    double madeAt;
    std::string typed = "";
};

struct FormCase {
    const char* name;
    Form form;
    std::vector<Tap> taps;
    std::string code;
    std::string password;
    // Whether the form was sent (确定 reached).
    bool submitted = false;
};

void PrintTo(const FormCase& c, std::ostream* out) { *out << c.name; }

const char* const kSentToast = "发送验证码成功，请注意查收";

// A person fills a code form in on the held clock: the number, 获取验证码, then the code and the password,
// each field tapped and typed into at once, while the screen changes by itself (the toast that says the
// code went out goes away after its time, the countdown steps down each second).
class TapAfterTypingTest : public WindowTestCase, public ::testing::WithParamInterface<FormCase> {
protected:
    void TearDown() override {
        form_.reset();
        WindowTestCase::TearDown();
    }

    void open(Form form) {
        homeList();
        if (form == Form::Bind) {
            // A session of a WeChat login: no phone number yet.
            auto login = server->users().thirdPartyLogin("WECHAT", "wx-tap", "微信用户", "");
            UserManager::defaultManager()->setAccessToken(login.accessToken);
            PageJumpManager::goToBindPhone(topScreen().get());
        } else {
            PageJumpManager::goToResetPwd(topScreen().get());
        }
        ASSERT_TRUE(pumpUntil([&] { return (form_ = shownForm()) != nullptr; }));
        ASSERT_TRUE(settle());
        click(visibleCenter(*form_->phoneNumberTf()));
        typeText(form == Form::Bind ? "13711112222" : "13800000000");
        ASSERT_TRUE(settle());
        XPMessageManager::defaultManager()->resetForTesting();
    }

    // The form of the screen on top, if it is one of the two.
    std::shared_ptr<PhoneCodeFormViews> shownForm() {
        if (auto reset = std::dynamic_pointer_cast<ResetPwdViewController>(topScreen())) return reset->viewsManager();
        if (auto bind = std::dynamic_pointer_cast<ThirdLoginBindPhoneViewController>(topScreen()))
            return bind->viewsManager();
        return nullptr;
    }

    std::shared_ptr<UIView> viewOf(Target target) {
        switch (target) {
            case Target::Code: return form_->captchaNumberTf();
            case Target::Password: return form_->passwordFields().front();
            case Target::Ok: return form_->okBtn();
        }
        return nullptr;
    }

    void fillIn(const std::vector<Tap>& taps) {
        auto& loop = NSRunLoop::main();
        loop.useVirtualClock(loop.now());
        const double start = loop.now();
        clickMadeAt(visibleCenter(*form_->getCaptchaBtn()), start);
        finishWork();
        ASSERT_EQ(XPMessageManager::defaultManager()->currentMessage(), kSentToast);
        ASSERT_TRUE(form_->countdown()->isCounting());
        for (const Tap& tap : taps) {
            loop.advance(start + tap.madeAt - loop.now());
            finishWork();
            clickMadeAt(visibleCenter(*viewOf(tap.target)), start + tap.madeAt);
            if (!tap.typed.empty()) typeText(tap.typed);
            finishWork();
        }
        loop.useRealClock();
    }

    size_t submissions(Form form) const {
        return server->requestsTo(form == Form::Bind ? "app/updateSecurityInfo" : "app/resetPassword").size();
    }

    // Kept: a form sent successfully leaves the screen.
    std::shared_ptr<PhoneCodeFormViews> form_;
};

TEST_P(TapAfterTypingTest, ATapMadeAsTypingEndsReachesItsField) {
    const FormCase& c = GetParam();
    open(c.form);
    if (HasFatalFailure()) return;
    fillIn(c.taps);
    if (HasFatalFailure()) return;
    EXPECT_EQ(form_->captchaNumberTf()->text(), c.code);
    EXPECT_EQ(form_->passwordFields().front()->text(), c.password);
    EXPECT_EQ(submissions(c.form), c.submitted ? 1u : 0u);
}

// The toast shows from the moment of 获取验证码 for 1.5 s; the countdown steps down at whole seconds.
const FormCase kFormCases[] = {
    {.name = "reset: the password field tapped just after the toast went away, 0.3 s after the code field",
     .form = Form::Reset,
     .taps = {{Target::Code, 1.3, "123456"}, {Target::Password, 1.6, "newpass1"}},
     .code = "123456",
     .password = "newpass1"},
    {.name = "reset: the password field tapped the moment the toast goes away",
     .form = Form::Reset,
     .taps = {{Target::Code, 1.25, "123456"}, {Target::Password, 1.5, "newpass1"}},
     .code = "123456",
     .password = "newpass1"},
    {.name = "reset: the password field tapped as the countdown steps down",
     .form = Form::Reset,
     .taps = {{Target::Code, 1.8, "123456"}, {Target::Password, 2.0, "newpass1"}},
     .code = "123456",
     .password = "newpass1"},
    {.name = "bind: 确定 tapped just after the toast went away, 0.3 s after the password field",
     .form = Form::Bind,
     .taps = {{Target::Code, 0.8, "123456"}, {Target::Password, 1.3, "bindpass1"}, {Target::Ok, 1.6}},
     .code = "123456",
     .password = "bindpass1",
     .submitted = true},
    {.name = "bind: 确定 tapped as the countdown steps down",
     .form = Form::Bind,
     .taps = {{Target::Code, 0.6, "123456"}, {Target::Password, 1.7, "bindpass1"}, {Target::Ok, 2.0}},
     .code = "123456",
     .password = "bindpass1",
     .submitted = true},
};

std::string tapCaseName(const ::testing::TestParamInfo<FormCase>& info) { return "case" + std::to_string(info.index); }

INSTANTIATE_TEST_SUITE_P(Table, TapAfterTypingTest, ::testing::ValuesIn(kFormCases), tapCaseName);

}  // namespace
