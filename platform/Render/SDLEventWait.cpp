#include "SDLEventWait.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {
// A pushed event is announced just before it enters the queue, and its pusher may be descheduled in
// between: the wait looks again at once this many times, then every millisecond.
constexpr int kQuickLooks = 20;
// An announced event that never arrives (flushed, or taken by SDL itself) is written off after this long.
constexpr auto kAnnouncedEventPatience = std::chrono::milliseconds(50);
}  // namespace

SDLEventWait::SDLEventWait() {
    const char* driver = SDL_GetCurrentVideoDriver();
    waitsOnPushes_ = driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
    if (waitsOnPushes_) SDL_AddEventWatch(&SDLEventWait::noticePush, this);
}

SDLEventWait::~SDLEventWait() {
    if (waitsOnPushes_) SDL_DelEventWatch(&SDLEventWait::noticePush, this);
}

int SDLCALL SDLEventWait::noticePush(void* wait, SDL_Event* event) {
    // Every poll pushes a marker of its own that it takes out again: no event to wake for.
    if (event->type == SDL_POLLSENTINEL) return 1;
    auto* self = static_cast<SDLEventWait*>(wait);
    {
        std::lock_guard<std::mutex> lock(self->mutex_);
        ++self->announced_;
    }
    self->pushed_.notify_one();
    return 1;
}

bool SDLEventWait::poll(SDL_Event* event) {
    if (!SDL_PollEvent(event)) return false;
    if (waitsOnPushes_) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (taken_ < announced_) ++taken_;
    }
    return true;
}

bool SDLEventWait::next(SDL_Event* event, int milliseconds) {
    if (!waitsOnPushes_) return SDL_WaitEventTimeout(event, milliseconds) == 1;
    return nextPushed(event, milliseconds);
}

bool SDLEventWait::nextPushed(SDL_Event* event, int milliseconds) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (poll(event)) return true;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!pushed_.wait_until(lock, deadline, [this] { return announced_ > taken_; })) return false;
        }
        if (awaitAnnounced(event, deadline)) return true;
        if (Clock::now() >= deadline) return false;
    }
}

bool SDLEventWait::awaitAnnounced(SDL_Event* event, Clock::time_point deadline) {
    const auto giveUp = std::min(deadline, Clock::now() + kAnnouncedEventPatience);
    for (int look = 0;; ++look) {
        if (poll(event)) return true;
        if (Clock::now() >= giveUp) break;
        SDL_Delay(look < kQuickLooks ? 0 : 1);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    taken_ = announced_;
    return false;
}
