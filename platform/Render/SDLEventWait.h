#pragma once
#include <SDL2/SDL.h>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// Waits for the window's next event without polling. Display drivers wait in SDL itself; SDL's dummy and
// offscreen drivers cannot and would poll every millisecond, but their only events are those the program
// pushes, so there a pushed event (from any thread) wakes the wait instead. Needs SDL's video system up.
class SDLEventWait {
public:
    SDLEventWait();
    ~SDLEventWait();
    SDLEventWait(const SDLEventWait&) = delete;
    SDLEventWait& operator=(const SDLEventWait&) = delete;

    // The next event within `milliseconds` (0: only one already queued); false when none came.
    bool next(SDL_Event* event, int milliseconds);
    // The next event already queued, if any. Events are taken only through this class, which counts them.
    bool poll(SDL_Event* event);

private:
    using Clock = std::chrono::steady_clock;
    static int SDLCALL noticePush(void* wait, SDL_Event* event);
    bool nextPushed(SDL_Event* event, int milliseconds);
    bool awaitAnnounced(SDL_Event* event, Clock::time_point deadline);

    bool waitsOnPushes_ = false;
    std::mutex mutex_;
    std::condition_variable pushed_;
    // Pushes announced, and announced events taken since: more announced than taken means an event is in
    // the queue or about to enter it.
    uint64_t announced_ = 0;
    uint64_t taken_ = 0;
};
