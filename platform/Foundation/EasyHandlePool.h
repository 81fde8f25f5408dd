#pragma once
#include <curl/curl.h>
#include <vector>

// The libcurl easy handles a session's worker has finished with, kept for its next transfers: a kept
// handle is reset to libcurl's defaults, so that nothing of an earlier transfer (address, headers, body,
// callbacks) reaches the next one, while making and freeing a handle for every request is saved. Used by
// one thread only.
class EasyHandlePool {
public:
    static constexpr size_t kMaximumKept = 4;

    EasyHandlePool() = default;
    ~EasyHandlePool();
    EasyHandlePool(const EasyHandlePool&) = delete;
    EasyHandlePool& operator=(const EasyHandlePool&) = delete;

    // A kept handle, or a new one; null when libcurl cannot make one.
    CURL* take();
    // The handle must be out of every multi handle. Null is ignored.
    void giveBack(CURL* handle);
    // Frees every kept handle.
    void clear();
    size_t keptCount() const { return kept_.size(); }

private:
    std::vector<CURL*> kept_;
};
