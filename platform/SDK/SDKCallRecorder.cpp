/*
 * Keeps one process-wide list of SDKCall values behind a mutex. Record appends to it, and every
 * query returns a copy taken under the lock, so callers read a snapshot while others keep
 * recording.
 */
#include "SDK/SDKCallRecorder.h"

#include <algorithm>
#include <mutex>

namespace {

struct Journal {
    std::mutex mutex;
    std::vector<SDKCall> calls;
};

Journal& journal() {
    // Created on first use; initialising a function-local static is thread-safe.
    static Journal instance;
    return instance;
}

}  // namespace

void SDKCallRecorder::record(const std::string& sdk, const std::string& name, std::vector<std::string> arguments) {
    Journal& log = journal();
    std::lock_guard lock(log.mutex);
    log.calls.push_back(SDKCall{sdk, name, std::move(arguments)});
}

std::vector<SDKCall> SDKCallRecorder::allCalls() {
    Journal& log = journal();
    std::lock_guard lock(log.mutex);
    return log.calls;
}

std::vector<SDKCall> SDKCallRecorder::callsOf(const std::string& sdk) {
    Journal& log = journal();
    std::lock_guard lock(log.mutex);
    std::vector<SDKCall> matching;
    std::copy_if(log.calls.begin(), log.calls.end(), std::back_inserter(matching),
                 [&](const SDKCall& call) { return call.sdk == sdk; });
    return matching;
}

void SDKCallRecorder::clear() {
    Journal& log = journal();
    std::lock_guard lock(log.mutex);
    log.calls.clear();
}

void SDKCallRecorder::clear(const std::string& sdk) {
    Journal& log = journal();
    std::lock_guard lock(log.mutex);
    // Removes only that SDK's calls; the others keep their relative order.
    std::erase_if(log.calls, [&](const SDKCall& call) { return call.sdk == sdk; });
}
