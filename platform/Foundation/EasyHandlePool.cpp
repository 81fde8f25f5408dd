/*
 * Hands out libcurl easy handles, reusing the most recently returned one first; a returned handle
 * beyond the four kept is freed instead.
 */
#include "EasyHandlePool.h"

EasyHandlePool::~EasyHandlePool() { clear(); }

CURL* EasyHandlePool::take() {
    if (kept_.empty()) return curl_easy_init();
    CURL* handle = kept_.back();
    kept_.pop_back();
    return handle;
}

void EasyHandlePool::giveBack(CURL* handle) {
    if (!handle) return;
    if (kept_.size() >= kMaximumKept) {
        curl_easy_cleanup(handle);
        return;
    }
    // Reset when kept, so take can hand it out as is.
    curl_easy_reset(handle);
    kept_.push_back(handle);
}

void EasyHandlePool::clear() {
    for (CURL* handle : kept_) curl_easy_cleanup(handle);
    kept_.clear();
}
