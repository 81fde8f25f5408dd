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
// window is shown but never made the key window.
class XPMessageManager : public NSObject {
public:
    static std::shared_ptr<XPMessageManager> defaultManager();

    // Queues the text; callable from any thread. All work happens later on the main queue.
    void showMessage(const std::string& text);
    // The display step; runs on the main queue (arrivals and the hide timer call it).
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
    void arrive(const std::string& text);
    void ensureWindow();
    void hideWindow();
    void displayHead(const std::string& text);
    void scheduleHide();

    double hideDelay_ = 1.5;
    XPQueue<std::string> queue_;
    std::shared_ptr<XPMessageWindow> window_;
    uint64_t timerGeneration_ = 0;
};
