#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

#include "RecordedRequest.h"

// The latest requests the server received, in arrival order. A ring: past `maxRequests` requests or
// `maxBodyBytes` of bodies the oldest are forgotten, so a long-running server holds a bounded amount.
// Safe to use from any thread.
class RequestRecorder {
public:
    static constexpr size_t maxRequests = 2000;
    static constexpr size_t maxBodyBytes = 32u << 20;

    void add(RecordedRequest request);
    std::vector<RecordedRequest> all() const;
    std::vector<RecordedRequest> withPath(const std::string& path) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::deque<RecordedRequest> requests_;
    size_t bodyBytes_ = 0;
};
