#pragma once

#include <mutex>
#include <vector>

#include "RecordedRequest.h"

// Every request the server received, in arrival order. Safe to use from any thread.
class RequestRecorder {
public:
    void add(RecordedRequest request);
    std::vector<RecordedRequest> all() const;
    std::vector<RecordedRequest> withPath(const std::string& path) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
};
