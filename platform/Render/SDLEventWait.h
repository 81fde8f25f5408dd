#pragma once
#include <SDL2/SDL.h>

#include <condition_variable>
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

private:
    static int SDLCALL noticePush(void* wait, SDL_Event* event);
    bool nextPushed(SDL_Event* event, int milliseconds);

    bool waitsOnPushes_ = false;
    std::mutex mutex_;
    std::condition_variable pushed_;
    bool pending_ = false;
};
