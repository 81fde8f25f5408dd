/*
 * Gives each SDL event the time it was made on the main run loop's clock. Under X11, once
 * watchDisplayEvents has enabled them, the window system's raw events arrive as SDL_SYSWMEVENT.
 * Their millisecond stamps are unwrapped into a running count and mapped onto the loop's clock by
 * the smallest offset seen. The result then stamps the input events that follow. Without such a
 * stamp, an input event's age is estimated from SDL's own tick timestamp.
 */
#include "SDLEventClock.h"

#include <algorithm>
#include <cstring>

// Last: X11's headers define names (None, Bool, Status) that nothing else here may see; this file is
// compiled on its own for that.
#include <SDL2/SDL_syswm.h>

namespace {

bool isInput(uint32_t type) {
    switch (type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING: return true;
        default: return false;
    }
}

}  // namespace

void SDLEventClock::watchDisplayEvents() {
#if defined(SDL_VIDEO_DRIVER_X11)
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#endif
}

double SDLEventClock::madeAt(const SDL_Event& event, double loopNow) {
    if (event.type == SDL_SYSWMEVENT) {
        noteDisplayEvent(displayMilliseconds(event), loopNow);
        return loopNow;
    }
    if (!isInput(event.type)) return loopNow;
    // The stamp stays in force until the next display event, and is never later than the loop's
    // present time.
    if (displayStamp_) return std::min(*displayStamp_, loopNow);
    uint32_t age = SDL_GetTicks() - event.common.timestamp;  // wraps as the ticks do
    // For example, ticks of 5,000 and a stamp of 4,980 give an age of 20 ms, so the event is
    // placed 0.02 s before loopNow.
    return loopNow - age / 1000.0;
}

void SDLEventClock::noteDisplayEvent(std::optional<uint32_t> milliseconds, double loopNow) {
    displayStamp_.reset();
    if (!milliseconds || *milliseconds == 0) return;  // 0 is X's CurrentTime: no stamp
    double seconds = displaySeconds(*milliseconds);
    double offset = loopNow - seconds;
    // The smallest offset comes from the display event delivered with the least delay. Display
    // 10.000 s seen at 50.020 gives 40.020; a later 12.000 s seen at 52.500 is then stamped 12.000
    // + 40.020 = 52.020, not the time it arrived.
    offset_ = offset_ ? std::min(*offset_, offset) : offset;
    displayStamp_ = seconds + *offset_;
}

std::optional<uint32_t> SDLEventClock::displayMilliseconds(const SDL_Event& event) {
#if defined(SDL_VIDEO_DRIVER_X11)
    const SDL_SysWMmsg* message = event.syswm.msg;
    if (!message || message->subsystem != SDL_SYSWM_X11) return std::nullopt;
    const XEvent& x = message->msg.x11.event;
    switch (x.type) {
        case ButtonPress:
        case ButtonRelease: return static_cast<uint32_t>(x.xbutton.time);
        case MotionNotify: return static_cast<uint32_t>(x.xmotion.time);
        case KeyPress:
        case KeyRelease: return static_cast<uint32_t>(x.xkey.time);
        case EnterNotify:
        case LeaveNotify: return static_cast<uint32_t>(x.xcrossing.time);
        case PropertyNotify: return static_cast<uint32_t>(x.xproperty.time);
        default: return std::nullopt;
    }
#else
    (void)event;
    return std::nullopt;
#endif
}

double SDLEventClock::displaySeconds(uint32_t milliseconds) {
    if (lastDisplayMilliseconds_) {
        // The signed difference carries the count across the 32-bit wrap: 4,294,967,000 followed
        // by 200 adds 496 ms.
        displayMilliseconds_ += static_cast<int32_t>(milliseconds - *lastDisplayMilliseconds_);
    } else {
        displayMilliseconds_ = milliseconds;
    }
    lastDisplayMilliseconds_ = milliseconds;
    return displayMilliseconds_ / 1000.0;
}
