/*
 * Drives the three-step registration flow (phone number, code, then name and password) through the
 * test host against the scripted server, checking layout, local validation, request bodies, toasts
 * and where the stack ends. SetUp opens login over root with a callback that records the stack
 * size at the moment it runs. It then pushes the phone step from login with login's own back flag
 * and callback, so each later step carries that same callback. events collects that callback and
 * the login-or-logout notification in arrival order, so a test can assert both what fired and its
 * order. reachCodeStep and reachNameStep chain submitNumber and tapAndWait, returning null when
 * the expected screen is not on top.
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
#include "Common/Views/LightRedButton.h"
#include "Common/XPMessageManager.h"
#include "Foundation/NSNotificationCenter.h"
#include "Modules/Account/LoginViewController.h"
#include "Modules/Account/RegisterCaptchaNumViewController.h"
#include "Modules/Account/RegisterCaptchaNumViewsManager.h"
#include "Modules/Account/RegisterPhoneNumViewController.h"
#include "Modules/Account/RegisterPhoneNumViewsManager.h"
#include "Modules/Account/RegisterViewController.h"
#include "Modules/Account/RegisterViewsManager.h"
#include "Testing/TestHost.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UIButton.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UINavigationItem.h"
#include "UserStore.h"
#include "app/ScreenTestCase.h"

namespace {

// Paths given to server->requestsTo to filter recorded requests, and to server->script to override
// the answer of a single endpoint.
const char* const existenceEndpoint = "app/checkUserExisting";
const char* const codeEndpoint = "app/sendVerificationCode";
const char* const bindingEndpoint = "app/quickBinding";
const char* const updateEndpoint = "app/updateMyInfo";
// Eleven digits and not UserStore::demoPhone, so the existence check lets it through and the code
// step opens.
const std::string newNumber = "13722223333";

class RegistrationTest : public ScreenTestCase {
protected:
    void SetUp() override {
        ScreenTestCase::SetUp();
        // The token is kept in observer and reset first in TearDown, before the fixture that the
        // closure writes into goes away.
        observer = NSNotificationCenter::defaultCenter().addObserverForName(
            AppNotifications::loginOrLogoutSuccessNotification(), nullptr,
            [this](const NSNotification&) { events.push_back("notification"); });
        // The recorded stack size shows where the chain ended: "stack 1" means the flow returned
        // to root before calling back.
        PageJumpManager::goToLogin(root.get(), false, [this] {
            events.push_back("call-back, stack " + std::to_string(navigation->viewControllers().size()));
        });
        // Runs pending transitions so topViewController already shows the pushed login.
        host->settle();
        auto login = navigation->topViewController();
        ASSERT_TRUE(std::dynamic_pointer_cast<LoginViewController>(login));
        auto base = std::dynamic_pointer_cast<LoginRegisterBaseViewController>(login);
        // Forwarding login's backAnimated and loginSuccessCallBack is what lets a finished
        // registration reach the callback registered above.
        PageJumpManager::goToRegisterPhoneNum(login.get(), base->backAnimated(), base->loginSuccessCallBack());
        host->settle();
        phoneStep = std::dynamic_pointer_cast<RegisterPhoneNumViewController>(navigation->topViewController());
        ASSERT_TRUE(phoneStep);
    }
    void TearDown() override {
        observer.reset();
        phoneStep.reset();
        ScreenTestCase::TearDown();
    }

    // Yields null when a different screen is on top; the reach helpers pass that null on to the
    // test.
    template <class Screen>
    std::shared_ptr<Screen> top() const {
        return std::dynamic_pointer_cast<Screen>(navigation->topViewController());
    }
    // Taps and waits for a toast or for another screen on top.
    void tapAndWait(const std::shared_ptr<UIView>& button) {
        // Snapshots are taken before the tap, so either a new toast or a changed top counts as the
        // outcome; an ASSERT failing here leaves only this helper, so callers check the resulting
        // screen themselves.
        const size_t toastsBefore = toasts().size();
        auto topBefore = navigation->topViewController();
        ASSERT_TRUE(host->tap(button));
        ASSERT_TRUE(
            waitFor([&] { return toasts().size() > toastsBefore || navigation->topViewController() != topBefore; }));
        host->settle();
    }
    void submitNumber(const std::string& number) {
        // setText bypasses the typing limit checked in PhoneFieldTakesAtMostElevenCharacters, so
        // padded or invalid text can be submitted.
        phoneStep->viewsManager()->phoneNumberTf()->setText(number);
        tapAndWait(phoneStep->viewsManager()->nextStepButton());
    }
    std::shared_ptr<RegisterCaptchaNumViewController> reachCodeStep() {
        submitNumber(newNumber);
        return top<RegisterCaptchaNumViewController>();
    }
    std::shared_ptr<RegisterViewController> reachNameStep() {
        auto codeStep = reachCodeStep();
        if (!codeStep) return nullptr;
        // Spaces around the code are deliberate; the binding body later holds "123456", so the
        // code is trimmed before it is sent.
        codeStep->viewsManager()->captchaNumberTf()->setText(" 123456 ");
        tapAndWait(codeStep->viewsManager()->nextStepBtn());
        return top<RegisterViewController>();
    }

    // Set in SetUp and released in TearDown before the base fixture tears down the stack.
    std::shared_ptr<RegisterPhoneNumViewController> phoneStep;
    std::shared_ptr<NSObject> observer;
    // Each entry is either "notification" or "call-back, stack N".
    std::vector<std::string> events;
};

TEST_F(RegistrationTest, PhoneStepShowsItsFormAndLoginItem) {
    EXPECT_EQ(phoneStep->title(), "注册新用户");
    auto form = phoneStep->viewsManager();
    EXPECT_EQ(form->phoneNumberTf()->placeholder(), "手机号");
    EXPECT_EQ(form->phoneNumberTf()->keyboardType(), UIKeyboardType::NumberPad);
    // Against a 375-point screen: 20-point margins give the field a width of 375 − 40 = 335, and
    // the button sits 15 points below it.
    EXPECT_DOUBLE_EQ(form->phoneNumberTf()->frame().origin.x, 20);
    EXPECT_DOUBLE_EQ(form->phoneNumberTf()->frame().size.width, 375 - 40);
    EXPECT_DOUBLE_EQ(form->nextStepButton()->frame().origin.y, CGRectGetMaxY(form->phoneNumberTf()->frame()) + 15);
    // The tip and the terms link read as one centred line.
    const CGRect tip = form->tipsL()->frame();
    const CGRect link = form->EULABtn()->frame();
    // The link starts exactly where the tip ends, and the tip's left gap equals the link's right
    // gap, so the pair is centred.
    EXPECT_DOUBLE_EQ(link.origin.x, CGRectGetMaxX(tip));
    EXPECT_NEAR(tip.origin.x, 375 - CGRectGetMaxX(link), 1e-6);

    auto item = phoneStep->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title(), "登录");
    // Going back to login by this item is navigation only: neither the callback nor the
    // notification fires.
    item->performAction();
    host->settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(navigation->topViewController()));
    EXPECT_TRUE(events.empty());
}

TEST_F(RegistrationTest, TermsLinkOpensTheUserTerms) {
    // The tap pushes the terms screen, checked here by its title.
    ASSERT_TRUE(host->tap(phoneStep->viewsManager()->EULABtn()));
    host->settle();
    EXPECT_EQ(navigation->topViewController()->title(), "Carivo网用户条款");
}

TEST_F(RegistrationTest, InvalidNumbersAreRefusedWithoutARequest) {
    struct Case {
        std::string text, toast;
    };
    // Empty and whitespace-only input give the "enter a number" toast; ten digits, a leading 2, a
    // letter, and nine digits padded to eleven characters all give the format toast, so trimming
    // happens before the length check.
    const Case cases[] = {
        {"", "请输入手机号"},
        {" \t ", "请输入手机号"},
        {"1380000000", "手机号格式有误，请重新输入"},
        {"23800000000", "手机号格式有误，请重新输入"},
        {"1380000a000", "手机号格式有误，请重新输入"},
        {" 138000000 ", "手机号格式有误，请重新输入"},
    };
    for (const auto& c : cases) {
        phoneStep->viewsManager()->phoneNumberTf()->setText(c.text);
        // No wait is needed: these toasts appear synchronously on the tap.
        host->tap(phoneStep->viewsManager()->nextStepButton());
        EXPECT_EQ(lastToast(), c.toast) << "'" << c.text << "'";
    }
    // Local refusals reach no endpoint at all.
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(RegistrationTest, PhoneFieldTakesAtMostElevenCharacters) {
    auto field = phoneStep->viewsManager()->phoneNumberTf();
    // The first eleven characters are accepted; any further typed character is refused.
    EXPECT_TRUE(host->typeText(field, newNumber));
    EXPECT_FALSE(host->typeText(field, "4"));
    // Replacing two characters with three would make twelve and is refused, leaving the text
    // unchanged.
    EXPECT_FALSE(field->replaceFromUser(NSMakeRange(0, 2), "123"));
    EXPECT_EQ(field->text(), newNumber);
}

TEST_F(RegistrationTest, RegisteredNumberRequestsNoCode) {
    // The demo number padded with spaces: the check's body holds the bare number, and the
    // registered answer stops the flow before a code request.
    submitNumber(" " + UserStore::demoPhone + " ");
    EXPECT_EQ(lastToast(), "您输入的手机号已经注册");
    auto checked = server->requestsTo(existenceEndpoint);
    ASSERT_EQ(checked.size(), 1u);
    EXPECT_EQ(JSON::parse(checked[0].body)["phone"], UserStore::demoPhone);
    EXPECT_TRUE(server->requestsTo(codeEndpoint).empty());
    EXPECT_EQ(navigation->topViewController(), phoneStep);
}

TEST_F(RegistrationTest, ExistenceAnswerWithoutBooleanDataIsUnreadable) {
    // A missing data key, the string "false" and null all count as unreadable, so data must be a
    // JSON boolean.
    const std::string answers[] = {
        R"({"success":true,"error":""})",
        R"({"success":true,"error":"","data":"false"})",
        R"({"success":true,"error":"","data":null})",
    };
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer);
        server->script(existenceEndpoint, ScriptedAnswer::withBody(answer));
        submitNumber(newNumber);
        EXPECT_EQ(lastToast(), "解析服务器数据结构失败");
    }
    // None of the unreadable answers leads to a code request or leaves the phone step.
    EXPECT_TRUE(server->requestsTo(codeEndpoint).empty());
    EXPECT_EQ(navigation->topViewController(), phoneStep);
}

TEST_F(RegistrationTest, FailedExistenceOrCodeRequestsStayOnTheStep) {
    // success false on the check gives the generic failure toast.
    server->script(existenceEndpoint, ScriptedAnswer::withBody(R"({"success":false,"error":""})"));
    submitNumber(newNumber);
    EXPECT_EQ(lastToast(), "请求失败");
    // Clearing restores the default check answer, so the next submits reach the code endpoint.
    server->clearScripts();
    // A readable answer with data false and a dropped connection give different toasts; in every
    // case the phone step stays on top.
    server->script(codeEndpoint, ScriptedAnswer::withBody(R"({"success":true,"error":"","data":false})"));
    submitNumber(newNumber);
    EXPECT_EQ(lastToast(), "发送验证码失败");
    server->script(codeEndpoint, ScriptedAnswer::dropped());
    submitNumber(newNumber);
    EXPECT_EQ(lastToast(), "由于网络原因发送失败，请重试");
    EXPECT_EQ(navigation->topViewController(), phoneStep);
}

TEST_F(RegistrationTest, CodeStepOpensWithTheNumberAndALockedResendButton) {
    auto codeStep = reachCodeStep();
    ASSERT_TRUE(codeStep);
    auto asked = server->requestsTo(codeEndpoint);
    ASSERT_EQ(asked.size(), 1u);
    // The code request is tagged for registration, unlike the reset flow's type.
    EXPECT_EQ(JSON::parse(asked[0].body)["type"], "userRegistration");
    EXPECT_EQ(codeStep->title(), "使用手机号注册");
    EXPECT_EQ(codeStep->phoneNumber(), newNumber);
    EXPECT_EQ(codeStep->viewsManager()->phoneNumberL()->text(), "+86 " + newNumber);
    auto resend = codeStep->viewsManager()->retryBtn();
    EXPECT_FALSE(resend->isEnabled());
    // The countdown starts at 59 seconds, so advancing 59 seconds re-enables the button with the
    // resend title.
    EXPECT_EQ(resend->currentTitle(), "接收短信大约需要59秒");
    host->advance(59);
    EXPECT_TRUE(resend->isEnabled());
    EXPECT_EQ(resend->currentTitle(), "重新发送验证码");
    // A successful resend locks the button again, without a message.
    ASSERT_TRUE(host->tap(resend));
    ASSERT_TRUE(waitFor([&] { return !resend->isEnabled(); }));
    EXPECT_EQ(resend->currentTitle(), "接收短信大约需要59秒");
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(server->requestsTo(codeEndpoint).size(), 2u);
}

TEST_F(RegistrationTest, WrongOrEmptyCodeStoresNothing) {
    auto codeStep = reachCodeStep();
    ASSERT_TRUE(codeStep);
    // Whitespace counts as empty: the toast is synchronous and no request is made.
    codeStep->viewsManager()->captchaNumberTf()->setText("  ");
    host->tap(codeStep->viewsManager()->nextStepBtn());
    EXPECT_EQ(lastToast(), "请输入验证码");
    // The server rejects "000000"; no session is stored and the code step stays.
    codeStep->viewsManager()->captchaNumberTf()->setText("000000");
    tapAndWait(codeStep->viewsManager()->nextStepBtn());
    EXPECT_EQ(lastToast(), "验证码错误");
    EXPECT_FALSE(UserManager::defaultManager()->isLogin());
    EXPECT_EQ(navigation->topViewController(), codeStep);
}

TEST_F(RegistrationTest, CorrectCodeStoresTheSessionThroughRegister) {
    auto nameStep = reachNameStep();
    ASSERT_TRUE(nameStep);
    auto bound = server->requestsTo(bindingEndpoint);
    ASSERT_EQ(bound.size(), 1u);
    JSON body = JSON::parse(bound[0].body);
    // The body carries the trimmed code from reachNameStep together with the number.
    EXPECT_EQ(body["verificationCode"], "123456");
    EXPECT_EQ(body["phone"], newNumber);
    // A correct code already logs in: the token the server issued is stored, along with the
    // default name and the number.
    auto user = UserManager::defaultManager();
    EXPECT_TRUE(user->isLogin());
    EXPECT_TRUE(server->users().isKnownToken(user->accessToken()));
    EXPECT_EQ(user->name(), "名字未设置");
    EXPECT_EQ(user->phone(), newNumber);
    EXPECT_EQ(nameStep->title(), "设置账号信息");
    // Neither callback nor notification fires yet; both wait until the name step completes.
    EXPECT_TRUE(events.empty());
}

TEST_F(RegistrationTest, NameStepNeedsBothFields) {
    auto nameStep = reachNameStep();
    ASSERT_TRUE(nameStep);
    auto form = nameStep->viewsManager();
    // Whitespace-only names count as empty, and the name is checked before the password.
    form->nickNameTf()->setText(" \t");
    host->tap(form->registerBtn());
    EXPECT_EQ(lastToast(), "请填写姓名");
    form->nickNameTf()->setText("小明");
    form->pwdTf()->setText("   ");
    host->tap(form->registerBtn());
    EXPECT_EQ(lastToast(), "请填写密码");
    // Neither refusal sends an update.
    EXPECT_TRUE(server->requestsTo(updateEndpoint).empty());
}

TEST_F(RegistrationTest, RegistrationStoresTheSentNameAndReturnsBelowLogin) {
    auto nameStep = reachNameStep();
    ASSERT_TRUE(nameStep);
    auto form = nameStep->viewsManager();
    form->nickNameTf()->setText("  小明 ");
    form->pwdTf()->setText(" pw1 ");
    // holdAnswers keeps the update answer back until open(), so the field can change and the
    // screen can be released while the request is in flight.
    auto answer = holdAnswers(updateEndpoint);
    ASSERT_TRUE(host->tap(form->registerBtn()));
    // The field changes while the answer is on its way; the name that was sent is the one stored.
    form->nickNameTf()->setText("别的名字");
    nameStep.reset();
    answer->open();
    ASSERT_TRUE(waitFor([&] { return !events.empty(); }));
    host->settle();
    // The stored name is the trimmed value that was sent, not the field's later text.
    EXPECT_EQ(lastToast(), "注册登录成功!");
    EXPECT_EQ(UserManager::defaultManager()->name(), "小明");
    // The notification comes first; the callback then runs with only root on the stack.
    EXPECT_EQ(events, (std::vector<std::string>{"notification", "call-back, stack 1"}));
    EXPECT_EQ(navigation->topViewController(), root);
    JSON sent = JSON::parse(server->requestsTo(updateEndpoint).at(0).body);
    EXPECT_EQ(sent["name"], "小明");
    EXPECT_EQ(sent["password"], "pw1");
    EXPECT_EQ(sent["accessToken"], UserManager::defaultManager()->accessToken());
    // The server now accepts the trimmed password for the new number.
    EXPECT_TRUE(server->users().passwordLogin(newNumber, "pw1").error.empty());
}

TEST_F(RegistrationTest, ChainStartedAtTheBottomOfTheStackIsNotPopped) {
    // A separate stack whose bottom is login itself, made key so transitions run on it.
    auto login = std::make_shared<LoginViewController>();
    auto ownNavigation = UINavigationController::initWithRootViewController(login);
    host->makeKeyWindow(ownNavigation);
    bool called = false;
    PageJumpManager::goToRegister(login.get(), true, [&called] { called = true; });
    host->settle();
    auto nameStep = std::dynamic_pointer_cast<RegisterViewController>(ownNavigation->topViewController());
    ASSERT_TRUE(nameStep);
    // The update needs a valid session, so one is taken from a password login of the demo user.
    UserManager::defaultManager()->setAccessToken(
        server->users().passwordLogin(UserStore::demoPhone, UserStore::demoPassword).accessToken);
    nameStep->viewsManager()->nickNameTf()->setText("小明");
    nameStep->viewsManager()->pwdTf()->setText("pw");
    ASSERT_TRUE(host->tap(nameStep->viewsManager()->registerBtn()));
    ASSERT_TRUE(waitFor([&] { return !toasts().empty(); }));
    host->settle();
    EXPECT_EQ(lastToast(), "注册登录成功!");
    // The notification still fires, but with nothing below the chain the callback never runs and
    // the name step stays on top.
    EXPECT_EQ(events, std::vector<std::string>{"notification"});
    EXPECT_FALSE(called);
    EXPECT_EQ(ownNavigation->topViewController(), nameStep);
}

TEST_F(RegistrationTest, RefusedUpdateKeepsTheScreen) {
    struct Case {
        std::string answer, toast;
    };
    // data false, success false, a non-object JSON and malformed JSON each map to their own toast.
    const Case cases[] = {
        {R"({"success":true,"error":"","data":false})", "设置失败，请重试"},
        {R"({"success":false,"error":""})", "接口状态失败"},
        {R"([true])", "解析服务器数据结构失败"},
        {"{", "设置密码失败，请重试"},
    };
    auto nameStep = reachNameStep();
    ASSERT_TRUE(nameStep);
    nameStep->viewsManager()->nickNameTf()->setText("小明");
    nameStep->viewsManager()->pwdTf()->setText("pw");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        server->script(updateEndpoint, ScriptedAnswer::withBody(c.answer));
        tapAndWait(nameStep->viewsManager()->registerBtn());
        EXPECT_EQ(lastToast(), c.toast);
        EXPECT_EQ(navigation->topViewController(), nameStep);
    }
    // No failed update fires events or replaces the default name set at binding.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(UserManager::defaultManager()->name(), "名字未设置");
}

}  // namespace
