#include "RequestRecorder.h"

void RequestRecorder::add(RecordedRequest request)
{
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
}

std::vector<RecordedRequest> RequestRecorder::all() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<RecordedRequest> RequestRecorder::withPath(const std::string& path) const
{
    std::lock_guard lock(mutex_);
    std::vector<RecordedRequest> result;
    for (const auto& request : requests_) {
        if (request.path == path)
            result.push_back(request);
    }
    return result;
}

void RequestRecorder::clear()
{
    std::lock_guard lock(mutex_);
    requests_.clear();
}
