#include "XPMessageManager.h"

#include <cmath>
#include <cstdint>

#include "AppStringHelpers.h"
#include "Foundation/Dispatch.h"
#include "Foundation/Numbers.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIScreenChange.h"
#include "XPMessageWindow.h"

namespace {

// Text widths leave 80 points of screen margin plus the box's 50 points of padding.
constexpr double kScreenMarginAndPadding = 130;

struct MessageRecord {
    std::mutex mutex;
    std::vector<std::string> requested;
    std::vector<std::string> displayed;
};

MessageRecord& record() {
    static MessageRecord instance;
    return instance;
}

// The toast text's size: one line, or wrapped at the widest allowed width when one line is too wide.
CGSize measuredTextSize(const std::string& text, const std::shared_ptr<UIFont>& font, double screenWidth) {
    const double widest = screenWidth - kScreenMarginAndPadding;
    CGSize size = AppStringHelpers::singleLineSizeWithFont(text, font);
    if (widest < size.width) size = AppStringHelpers::multiLineSizeWithFont(text, font, widest);
    return size;
}

}  // namespace

std::shared_ptr<XPMessageManager> XPMessageManager::defaultManager() {
    // Kept for the life of the process (never destroyed, so no teardown order at exit).
    static auto* shared = new std::shared_ptr<XPMessageManager>(std::make_shared<XPMessageManager>());
    [[maybe_unused]] static const bool releasedAtEnd =
        UIApplication::addEndingRelease([] { (*shared)->releaseWindow(); });
    return *shared;
}

void XPMessageManager::showMessage(const std::string& text) {
    {
        auto& r = record();
        std::lock_guard lock(r.mutex);
        r.requested.push_back(text);
    }
    auto self = std::static_pointer_cast<XPMessageManager>(shared_from_this());
    dispatch_async(dispatch_get_main_queue(), [self, text] { self->arrive(text); });
}

void XPMessageManager::arrive(const std::string& text) {
    if (queue_.containsString(text)) return;
    queue_.enqueue(text);
    showNextMessage();
}

void XPMessageManager::showNextMessage() { step(StepCause::Arrival); }

void XPMessageManager::step(StepCause cause) {
    // A toast that goes, or the next that follows it, when its time is up changes the screen by itself:
    // no one's input did it, so input is not told (a press right after it is judged as if it had not come).
    const bool noted = cause == StepCause::Arrival;
    ensureWindow();
    auto head = queue_.peek();
    if (!head) {
        hideWindow(noted);
        return;
    }
    if (window_->isShowing()) return;

    displayHead(*head);
    window_->setShowing(true);
    window_->setHidden(false);  // shown, never made key
    if (noted) UIScreenChange::noteBegan();
    queue_.dequeue();
    {
        auto& r = record();
        std::lock_guard lock(r.mutex);
        r.displayed.push_back(*head);
    }
    scheduleHide();
}

void XPMessageManager::ensureWindow() {
    if (!window_) window_ = XPMessageWindow::create();
}

void XPMessageManager::hideWindow(bool noted) {
    if (noted && !window_->isHidden()) UIScreenChange::noteBegan();
    window_->setHidden(true);
    window_->setShowing(false);
}

void XPMessageManager::displayHead(const std::string& text) {
    const CGSize screenSize = UIScreen::mainScreen()->bounds().size;
    const CGSize textSize = measuredTextSize(text, window_->msgLabel()->font(), screenSize.width);
    window_->layoutForMessage(text, textSize, screenSize);
}

void XPMessageManager::scheduleHide() {
    const auto nanoseconds = saturatingCast<int64_t>(hideDelay_ * 1e9);
    const double delay = static_cast<double>(nanoseconds) / 1e9;
    const uint64_t generation = timerGeneration_;
    auto self = std::static_pointer_cast<XPMessageManager>(shared_from_this());
    dispatch_after(delay, dispatch_get_main_queue(), [self, generation] {
        if (generation != self->timerGeneration_) return;
        self->window_->setShowing(false);
        self->step(StepCause::TimeUp);
    });
}

void XPMessageManager::releaseWindow() {
    ++timerGeneration_;
    queue_ = XPQueue<std::string>();
    window_.reset();
}

bool XPMessageManager::isShowing() const { return window_ && window_->isShowing(); }

std::optional<std::string> XPMessageManager::currentMessage() const {
    if (!isShowing()) return std::nullopt;
    return window_->msgLabel()->text();
}

std::vector<std::string> XPMessageManager::requestedMessages() {
    auto& r = record();
    std::lock_guard lock(r.mutex);
    return r.requested;
}

std::vector<std::string> XPMessageManager::displayedMessages() {
    auto& r = record();
    std::lock_guard lock(r.mutex);
    return r.displayed;
}

void XPMessageManager::resetForTesting() {
    ++timerGeneration_;
    queue_ = XPQueue<std::string>();
    if (window_) hideWindow(true);
    auto& r = record();
    std::lock_guard lock(r.mutex);
    r.requested.clear();
    r.displayed.clear();
}
