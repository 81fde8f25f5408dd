/*
 * Keeps one process-wide count of requests in flight and forwards activity changes to the
 * installed handler.
 */
#include "Common/Request/XPNetworkManager.h"

namespace {

XPNetworkManager::ActivityHandler& activityHandler() {
    // Allocated once and never destroyed, so calls made during process teardown still find a
    // handler.
    static auto* handler = new XPNetworkManager::ActivityHandler();
    return *handler;
}

}  // namespace

int64_t XPNetworkManager::count_ = 0;

int64_t XPNetworkManager::requestCount() { return count_; }

void XPNetworkManager::setActivityHandler(ActivityHandler handler) { activityHandler() = std::move(handler); }

void XPNetworkManager::report(bool active) {
    // Reports nothing while no handler has been installed.
    if (auto& handler = activityHandler()) handler(active);
}

void XPNetworkManager::requestStarted() {
    // Reports true on every start, not only on the first one.
    if (++count_ >= 1) report(true);
}

void XPNetworkManager::requestFinished() {
    // A surplus finish drives the count below zero, and each such finish reports false again.
    if (--count_ <= 0) report(false);
}
