#pragma once
#include <memory>
#include <string>

#include "Foundation/NSObject.h"

class NSTimer;
class UIButton;

// The 59-second lock of a get-code button after an SMS code was sent: the button is disabled and
// counts the seconds down on its disabled-state title, then it is enabled again with its final
// normal-state title. Ticks come from a one-second repeating timer on the main run loop.
//
// Create with `create`; the owner (a views manager) keeps the countdown. The timer refers to the
// countdown weakly and the countdown stops its timer when it is destroyed, so releasing the owner
// ends the ticks; call stopTimer when the screen goes away anyway. The button is held weakly.
// Main thread only.
class VerificationCodeCountdown : public NSObject {
public:
    static constexpr int kStartSeconds = 59;

    // `countingTitleFormat` holds one "%d" that is replaced by the seconds left ("%d",
    // "接收短信大约需要%d秒"); `finalTitle` is set for the normal state when the countdown ends.
    static std::shared_ptr<VerificationCodeCountdown> create(const std::shared_ptr<UIButton>& button,
                                                             std::string countingTitleFormat, std::string finalTitle);
    ~VerificationCodeCountdown() override;

    // Starts (or restarts) at 59: disables the button and shows the counting title for 59.
    void startTimer();
    // Stops the ticks without touching the button; harmless when no countdown runs.
    void stopTimer();
    // One tick (called by the timer): one second less, or the end of the countdown.
    void refreshButton();

    // Seconds left: 60 before the first start, 59 at a start.
    int number() const { return number_; }
    bool isCounting() const;
    std::shared_ptr<NSTimer> timer() const { return timer_.lock(); }
    // The counting title filled with the given seconds.
    std::string countingTitle(int seconds) const;

private:
    VerificationCodeCountdown(const std::shared_ptr<UIButton>& button, std::string countingTitleFormat,
                              std::string finalTitle);
    void showCountingTitle();

    std::weak_ptr<UIButton> button_;
    std::string countingTitleFormat_;
    std::string finalTitle_;
    std::weak_ptr<NSTimer> timer_;
    int number_ = 60;
};
