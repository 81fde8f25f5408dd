/*
 * Keeps recent requests in a deque under one mutex, with a running sum of their body sizes so that
 * trimming never has to re-add them.
 */
#include "RequestRecorder.h"

void RequestRecorder::add(RecordedRequest request) {
    std::lock_guard lock(mutex_);
    bodyBytes_ += request.body.size();
    requests_.push_back(std::move(request));
    // The newest request always stays: a single 40 MiB body is kept on its own, because the loop
    // stops once one request is left.
    while (requests_.size() > maxRequests || (bodyBytes_ > maxBodyBytes && requests_.size() > 1)) {
        bodyBytes_ -= requests_.front().body.size();
        requests_.pop_front();
    }
}

std::vector<RecordedRequest> RequestRecorder::all() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock.
    return {requests_.begin(), requests_.end()};
}

std::vector<RecordedRequest> RequestRecorder::withPath(const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::vector<RecordedRequest> result;
    for (const auto& request : requests_) {
        if (request.path == path) result.push_back(request);
    }
    return result;
}

void RequestRecorder::clear() {
    std::lock_guard lock(mutex_);
    requests_.clear();
    bodyBytes_ = 0;
}
