/*
 * Keeps what the app tells the analytics calls in one static state guarded by a mutex.
 * setAppVersion and startWithAppkey record the call, then store their arguments, and the getters
 * read them back under the same lock. No order is required: a version set after start is kept too,
 * and a second start overwrites key, policy and channel.
 */
#include "SDK/MobClick.h"

#include <mutex>

#include "SDK/SDKCallRecorder.h"

namespace {

// Process-wide. The mutex guards every other field, and the defaults here are exactly what
// resetForTesting restores.
struct AnalyticsState {
    std::mutex mutex;
    bool started = false;
    std::string appVersion;
    std::string appKey;
    std::string channelId;
    int reportPolicy = REALTIME;
};

// A function-local static is built on first use, so it is ready whenever any MobClick call runs.
AnalyticsState& analyticsState() {
    static AnalyticsState instance;
    return instance;
}

}  // namespace

void MobClick::setAppVersion(const std::string& appVersion) {
    SDKCallRecorder::record(kSDKName, "setAppVersion", {appVersion});
    AnalyticsState& analytics = analyticsState();
    std::lock_guard lock(analytics.mutex);
    analytics.appVersion = appVersion;
}

void MobClick::startWithAppkey(const std::string& appKey, int reportPolicy, const std::string& channelId) {
    // The policy is recorded as decimal text, for example "1" for BATCH.
    SDKCallRecorder::record(kSDKName, "startWithAppkey", {appKey, std::to_string(reportPolicy), channelId});
    AnalyticsState& analytics = analyticsState();
    std::lock_guard lock(analytics.mutex);
    analytics.started = true;
    analytics.appKey = appKey;
    analytics.reportPolicy = reportPolicy;
    analytics.channelId = channelId;
}

bool MobClick::isStarted() {
    AnalyticsState& analytics = analyticsState();
    std::lock_guard lock(analytics.mutex);
    return analytics.started;
}

std::string MobClick::appVersion() {
    AnalyticsState& analytics = analyticsState();
    std::lock_guard lock(analytics.mutex);
    return analytics.appVersion;
}

std::string MobClick::appKey() {
    AnalyticsState& analytics = analyticsState();
    std::lock_guard lock(analytics.mutex);
    return analytics.appKey;
}

std::string MobClick::channelId() {
    AnalyticsState& analytics = analyticsState();
    std::lock_guard lock(analytics.mutex);
    return analytics.channelId;
}

int MobClick::reportPolicy() {
    AnalyticsState& analytics = analyticsState();
    std::lock_guard lock(analytics.mutex);
    return analytics.reportPolicy;
}

std::vector<SDKCall> MobClick::recordedCalls() { return SDKCallRecorder::callsOf(kSDKName); }

// The state mutex is released at the end of this inner block, so it is not held while the recorder
// is cleared.
void MobClick::resetForTesting() {
    {
        AnalyticsState& analytics = analyticsState();
        std::lock_guard lock(analytics.mutex);
        analytics.started = false;
        analytics.appVersion.clear();
        analytics.appKey.clear();
        analytics.channelId.clear();
        analytics.reportPolicy = REALTIME;
    }
    SDKCallRecorder::clear(kSDKName);
}
