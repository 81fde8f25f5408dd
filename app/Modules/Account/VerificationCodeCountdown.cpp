/*
 * Drives a get-code button through a 59-second lockout. startTimer disables the button, shows the
 * first count and schedules a one-second repeating timer. Each tick goes through refreshButton
 * until the count reaches zero.
 */
#include "Modules/Account/VerificationCodeCountdown.h"

#include "Foundation/NSTimer.h"
#include "UIKit/UIButton.h"

std::shared_ptr<VerificationCodeCountdown> VerificationCodeCountdown::create(const std::shared_ptr<UIButton>& button,
                                                                             std::string countingTitleFormat,
                                                                             std::string finalTitle) {
    return std::shared_ptr<VerificationCodeCountdown>(
        new VerificationCodeCountdown(button, std::move(countingTitleFormat), std::move(finalTitle)));
}

VerificationCodeCountdown::VerificationCodeCountdown(const std::shared_ptr<UIButton>& button,
                                                     std::string countingTitleFormat, std::string finalTitle)
    : button_(button), countingTitleFormat_(std::move(countingTitleFormat)), finalTitle_(std::move(finalTitle)) {}

VerificationCodeCountdown::~VerificationCodeCountdown() { stopTimer(); }

void VerificationCodeCountdown::startTimer() {
    // Stopping first means a restart never leaves two timers ticking the same countdown.
    stopTimer();
    number_ = kStartSeconds;
    showCountingTitle();
    std::weak_ptr<VerificationCodeCountdown> weakSelf =
        std::static_pointer_cast<VerificationCodeCountdown>(shared_from_this());
    timer_ = NSTimer::scheduledTimerWithTimeInterval(1.0, true, [weakSelf](const std::shared_ptr<NSTimer>&) {
        if (auto self = weakSelf.lock()) self->refreshButton();
    });
}

void VerificationCodeCountdown::stopTimer() {
    if (auto timer = timer_.lock()) timer->invalidate();
    timer_.reset();
}

void VerificationCodeCountdown::refreshButton() {
    // Starting from 59, later ticks show 58 down to 1. The 59th tick reaches 0, stops the timer
    // and re-enables the button.
    --number_;
    if (number_ > 0) {
        showCountingTitle();
        return;
    }
    stopTimer();
    if (auto button = button_.lock()) {
        button->setEnabled(true);
        button->setTitle(finalTitle_, UIControlStateNormal);
    }
}

bool VerificationCodeCountdown::isCounting() const {
    auto timer = timer_.lock();
    return timer && timer->isValid();
}

std::string VerificationCodeCountdown::countingTitle(int seconds) const {
    std::string title = countingTitleFormat_;
    // Only the first "%d" is replaced: "接收短信大约需要%d秒" with 7 gives "接收短信大约需要7秒". A format without
    // "%d" is returned as is.
    if (auto at = title.find("%d"); at != std::string::npos) title.replace(at, 2, std::to_string(seconds));
    return title;
}

void VerificationCodeCountdown::showCountingTitle() {
    auto button = button_.lock();
    if (!button) return;
    button->setEnabled(false);
    button->setTitle(countingTitle(number_), UIControlStateDisabled);
}
