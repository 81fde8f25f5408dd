/*
 * Keeps one process-wide on/off switch in an atomic on the shared manager and records each
 * setEnable under kSDKName. resetForTesting turns the switch off and clears those records.
 */
#include "SDK/KeyboardManager.h"

#include "Foundation/Dispatch.h"
#include "SDK/SDKCallRecorder.h"

std::shared_ptr<KeyboardManager> KeyboardManager::sharedManager() {
    static dispatch_once_t once;
    static std::shared_ptr<KeyboardManager> manager;
    dispatch_once(once, [] { manager = std::make_shared<KeyboardManager>(); });
    return manager;
}

void KeyboardManager::setEnable(bool enable) {
    SDKCallRecorder::record(kSDKName, "setEnable", {enable ? "true" : "false"});
    enabled_.store(enable);
}

std::vector<SDKCall> KeyboardManager::recordedCalls() { return SDKCallRecorder::callsOf(kSDKName); }

void KeyboardManager::resetForTesting() {
    sharedManager()->enabled_.store(false);
    SDKCallRecorder::clear(kSDKName);
}
