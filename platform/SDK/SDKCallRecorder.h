#pragma once
#include <string>
#include <vector>

#include "SDK/SDKCall.h"

// The one journal of every SDK stand-in, in the order the calls were made, so that tests can check the
// order of calls across SDKs (the start-up) as well as per SDK. Thread-safe. The journal lives in memory
// only and is never printed.
class SDKCallRecorder {
public:
    SDKCallRecorder() = delete;

    static void record(const std::string& sdk, const std::string& name, std::vector<std::string> arguments = {});

    // Every call, oldest first.
    static std::vector<SDKCall> allCalls();
    // The calls of one SDK, oldest first.
    static std::vector<SDKCall> callsOf(const std::string& sdk);

    static void clear();
    static void clear(const std::string& sdk);
};
