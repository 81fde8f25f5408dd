#pragma once
#include <cstdint>
#include <functional>

// Counts the requests in flight and tells a handler whether any is (start-up installs one that drives
// the status-bar network indicator). Main thread only.
class XPNetworkManager {
public:
    // Called with true as a request starts and with false once none is left in flight.
    using ActivityHandler = std::function<void(bool active)>;

    XPNetworkManager() = delete;
    static void requestStarted();
    static void requestFinished();
    static int64_t requestCount();
    static void setActivityHandler(ActivityHandler handler);

private:
    static void report(bool active);

    static int64_t count_;
};
