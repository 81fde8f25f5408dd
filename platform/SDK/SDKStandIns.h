#pragma once

// Every SDK stand-in at once (tests).
class SDKStandIns {
public:
    SDKStandIns() = delete;

    // Resets the WeChat, Alipay, QQ, share-and-login, analytics and keyboard stand-ins to their defaults
    // and clears the journal of calls.
    static void resetAllForTesting();
};
