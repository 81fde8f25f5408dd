/*
 * Runs `VerificationCodeCountdown` on a bare button against the `TestHost` clock. The countdown is
 * created with a format for the seconds and the title to show at the end. `startTimer` disables
 * the button and writes the formatted seconds into its disabled title once a second from 59, and
 * it ends by re-enabling the button with the final title. Calling `stopTimer` or releasing the
 * countdown stops the ticks and leaves the button as it was at that moment.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "Foundation/NSTimer.h"
#include "Modules/Account/VerificationCodeCountdown.h"
#include "Testing/TestHost.h"
#include "UIKit/UIButton.h"
#include "support/TestHome.h"

namespace {

class CodeCountdownTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        // The host is made before the countdown, and TearDown releases them in the reverse order.
        host = std::make_unique<TestHost>();
        button = UIButton::create();
        button->setTitle(std::string("获取验证码"), UIControlStateNormal);
        countdown = VerificationCodeCountdown::create(button, "%d", "获取验证码");
    }
    void TearDown() override {
        countdown.reset();
        host.reset();
        CarivoTestCase::TearDown();
    }
    // An unset disabled title reads as an empty string.
    std::string disabledTitle() const { return button->titleForState(UIControlStateDisabled).value_or(""); }

    std::unique_ptr<TestHost> host;
    std::shared_ptr<UIButton> button;
    std::shared_ptr<VerificationCodeCountdown> countdown;
};

TEST_F(CodeCountdownTest, CountsFiftyNineSecondsDownOnTheDisabledTitleThenUnlocks) {
    // The count starts at 60, and the first value, 59, is written at once when the timer starts.
    EXPECT_EQ(countdown->number(), 60);
    countdown->startTimer();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(disabledTitle(), "59");
    EXPECT_EQ(button->currentTitle(), "59");
    host->advance(1);
    EXPECT_EQ(disabledTitle(), "58");
    host->advance(57);
    // 1 + 57 seconds later the title reads 1, and one more second ends the count.
    EXPECT_EQ(disabledTitle(), "1");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->titleForState(UIControlStateNormal), "获取验证码");  // untouched while counting
    host->advance(1);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->currentTitle(), "获取验证码");
    // After the count ends the timer is cleared, and later ticks leave the count at 0.
    EXPECT_FALSE(countdown->timer());
    host->advance(5);
    EXPECT_EQ(countdown->number(), 0);
}

TEST_F(CodeCountdownTest, TheRegistrationSentenceCarriesTheSecondsAndEndsWithTheResendTitle) {
    // The seconds go into the sentence through %d, and the end title replaces the first title.
    auto resend = VerificationCodeCountdown::create(button, "接收短信大约需要%d秒", "重新发送验证码");
    resend->startTimer();
    EXPECT_EQ(disabledTitle(), "接收短信大约需要59秒");
    host->advance(59);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->currentTitle(), "重新发送验证码");
}

TEST_F(CodeCountdownTest, RestartingRunsOneTimerFromFiftyNineAgain) {
    countdown->startTimer();
    auto first = countdown->timer();
    host->advance(10);
    // Restarting after 10 seconds invalidates the first timer and begins again from 59.
    countdown->startTimer();
    EXPECT_FALSE(first->isValid());
    EXPECT_EQ(disabledTitle(), "59");
    host->advance(58);
    EXPECT_EQ(disabledTitle(), "1");  // a second timer would have counted twice as fast
    EXPECT_FALSE(button->isEnabled());
    host->advance(1);
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(CodeCountdownTest, StoppingLeavesTheButtonAndEndsTheTicks) {
    // Stopping with nothing running leaves the button enabled and the count at 60.
    countdown->stopTimer();  // nothing running: nothing changes
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(countdown->number(), 60);

    countdown->startTimer();
    host->advance(3);
    countdown->stopTimer();
    host->advance(100);
    // 59 - 3 = 56: stopping freezes the title and leaves the button disabled, because only a
    // finished count re-enables it.
    EXPECT_EQ(disabledTitle(), "56");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(countdown->isCounting());

    // Releasing the countdown (its screen went away) ends the ticks as well.
    countdown->startTimer();
    std::weak_ptr<NSTimer> timer = countdown->timer();
    countdown.reset();
    // Releasing the countdown also frees its timer, so the title stays at 59.
    EXPECT_TRUE(timer.expired());
    host->advance(100);
    EXPECT_EQ(disabledTitle(), "59");
}

}  // namespace
