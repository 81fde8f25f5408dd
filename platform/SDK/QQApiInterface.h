#pragma once
#include <vector>

#include "SDK/SDKCall.h"

// Stand-in of the QQ client SDK: only the question whether the QQ app is installed (by default it is).
class QQApiInterface {
public:
    QQApiInterface() = delete;

    static constexpr const char* kSDKName = "QQApiInterface";

    static bool isQQInstalled();

    // --- Controls and records of the stand-in ------------------------------------------------------
    static void setQQInstalled(bool installed);
    static std::vector<SDKCall> recordedCalls();
    static void resetForTesting();
};
