/*
 * Answers isQQInstalled from one process-wide atomic flag that starts true, recording each
 * question. setQQInstalled changes the answer without being recorded, and resetForTesting restores
 * true and clears the records.
 */
#include "SDK/QQApiInterface.h"

#include <atomic>

#include "SDK/SDKCallRecorder.h"

namespace {

std::atomic<bool>& installedFlag() {
    static std::atomic<bool> installed{true};
    return installed;
}

}  // namespace

bool QQApiInterface::isQQInstalled() {
    SDKCallRecorder::record(kSDKName, "isQQInstalled");
    return installedFlag().load();
}

void QQApiInterface::setQQInstalled(bool installed) { installedFlag().store(installed); }

std::vector<SDKCall> QQApiInterface::recordedCalls() { return SDKCallRecorder::callsOf(kSDKName); }

void QQApiInterface::resetForTesting() {
    installedFlag().store(true);
    SDKCallRecorder::clear(kSDKName);
}
