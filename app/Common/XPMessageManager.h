#pragma once
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/NSObject.h"
#include "XPQueue.h"

class XPMessageWindow;

// The app's toasts: texts queue first-in first-out (a text already waiting is not queued twice) and are
// shown one after another, each for hideDelay seconds, in a window of their own at the alert level. The
// window is shown but never made the key window. A toast shown for a text's arrival counts as a change of
// the screen for input (UIScreenChange); one going, or the next following it, when its time is up does not.
class XPMessageManager : public NSObject {
public:
    static std::shared_ptr<XPMessageManager> defaultManager();

    // Queues the text; callable from any thread. All work happens later on the main queue.
    void showMessage(const std::string& text);
    // The display step for a text that arrived; runs on the main queue. The hide timer takes the same step
    // when the shown text's time is up.
    void showNextMessage();

    double hideDelay() const { return hideDelay_; }
    // Drops the waiting texts and the toast window (the app's ending); a later text makes a new window.
    void releaseWindow();

    // --- Readers (main thread) ------------------------------------------------------------------------
    // The toast window; nullptr before the first display.
    std::shared_ptr<XPMessageWindow> messageWindow() const { return window_; }
    bool isShowing() const;
    // The text on screen, if any.
    std::optional<std::string> currentMessage() const;
    // Texts waiting, oldest first (the text on screen is not among them).
    std::vector<std::string> waitingMessages() const { return queue_.array; }

    // --- Test support ---------------------------------------------------------------------------------
    // Every text handed to showMessage, in call order (recorded at the call, on any thread).
    static std::vector<std::string> requestedMessages();
    // Every text put on screen, in display order.
    static std::vector<std::string> displayedMessages();
    // Empties the queue and both records, hides the window and makes a pending hide timer do nothing.
    void resetForTesting();

    XPMessageManager() = default;

private:
    // What set a display step going: a text's arrival, or the shown text's time running out.
    enum class StepCause { Arrival, TimeUp };

    void arrive(const std::string& text);
    void step(StepCause cause);
    void ensureWindow();
    // `noted`: the change is told to input as one a person's action made (UIScreenChange).
    void hideWindow(bool noted);
    void displayHead(const std::string& text);
    void scheduleHide();

    double hideDelay_ = 1.5;
    XPQueue<std::string> queue_;
    std::shared_ptr<XPMessageWindow> window_;
    uint64_t timerGeneration_ = 0;
};
