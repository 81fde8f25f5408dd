#pragma once
#include <string>
#include <vector>

#include "SDK/SDKCall.h"

// How the analytics service sends its reports.
enum ReportPolicy : int {
    REALTIME = 0,
    BATCH = 1,
};

// Stand-in of the analytics SDK: the app gives it its version and starts it once at launch. Nothing is
// sent anywhere; the stand-in keeps what it was told.
class MobClick {
public:
    MobClick() = delete;

    static constexpr const char* kSDKName = "MobClick";

    static void setAppVersion(const std::string& appVersion);
    static void startWithAppkey(const std::string& appKey, int reportPolicy, const std::string& channelId);

    // --- State and records of the stand-in ---------------------------------------------------------
    static bool isStarted();
    static std::string appVersion();
    static std::string appKey();
    static std::string channelId();
    static int reportPolicy();
    static std::vector<SDKCall> recordedCalls();
    static void resetForTesting();
};
