#include "SDLEventWait.h"

#include <chrono>
#include <cstring>

namespace {
// A pushed event is announced just before it enters the queue: the wait looks again this many times.
constexpr int kQueueLooks = 20;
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
        self->pending_ = true;
    }
    self->pushed_.notify_one();
    return 1;
}

bool SDLEventWait::next(SDL_Event* event, int milliseconds) {
    if (!waitsOnPushes_) return SDL_WaitEventTimeout(event, milliseconds) == 1;
    return nextPushed(event, milliseconds);
}

bool SDLEventWait::nextPushed(SDL_Event* event, int milliseconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (SDL_PollEvent(event)) return true;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!pushed_.wait_until(lock, deadline, [this] { return pending_; })) return false;
            pending_ = false;
        }
        for (int look = 0; look < kQueueLooks; ++look) {
            if (SDL_PollEvent(event)) return true;
            SDL_Delay(0);
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
    }
}
