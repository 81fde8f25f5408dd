#pragma once
#include <atomic>
#include <memory>
#include <vector>

#include "Foundation/NSObject.h"
#include "SDK/SDKCall.h"

// Stand-in of the keyboard manager that keeps the focused text field above the keyboard. There is no
// on-screen keyboard here, so only its switch is kept; it is off until the app turns it on.
class KeyboardManager : public NSObject {
public:
    static constexpr const char* kSDKName = "KeyboardManager";

    static std::shared_ptr<KeyboardManager> sharedManager();

    void setEnable(bool enable);
    bool enable() const { return enabled_.load(); }

    // --- Records of the stand-in -------------------------------------------------------------------
    static std::vector<SDKCall> recordedCalls();
    // Switches the shared manager off and forgets its calls.
    static void resetForTesting();

private:
    std::atomic<bool> enabled_{false};
};
