#pragma once
#include <cstdint>

// Keeps the status-bar network indicator on while requests are in flight. Main thread only.
class XPNetworkManager {
public:
    XPNetworkManager() = delete;
    static void requestStarted();
    static void requestFinished();
    static int64_t requestCount();

private:
    static int64_t count_;
};
