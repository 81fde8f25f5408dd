#pragma once
#include <SDL2/SDL.h>
#include <cstdint>
#include <optional>

// When the window's input events were made, on the main run loop's clock. SDL stamps an event when it
// takes it from the display (late while the loop is busy); an X display stamps its input when it happens,
// so where SDL hands the display's own events over (X11) the input is timed by those stamps, carried onto
// the loop's clock by the smallest delay yet seen between a display stamp and the loop's time on arrival.
// Elsewhere SDL's stamp is carried over by SDL's clock.
class SDLEventClock {
public:
    // Asks SDL for the display's own events where it has them (needs SDL's video system up).
    void watchDisplayEvents();

    // Takes every event in queue order: the time an input event was made (at most `loopNow`); other
    // events answer `loopNow` (a display event's stamp times the input events that SDL made of it).
    double madeAt(const SDL_Event& event, double loopNow);
    // A display event taken at `loopNow`, stamped `milliseconds` by the display (none: it has no stamp): the
    // input events SDL makes of it, up to the next display event, were made then.
    void noteDisplayEvent(std::optional<uint32_t> milliseconds, double loopNow);

private:
    static std::optional<uint32_t> displayMilliseconds(const SDL_Event& event);
    double displaySeconds(uint32_t milliseconds);

    // The display's stamp of the display event being turned into SDL events, on the loop's clock.
    std::optional<double> displayStamp_;
    // Display time on the loop's clock: loop time = display seconds + offset (the smallest seen).
    std::optional<double> offset_;
    // Display stamps are milliseconds that wrap: extended to 64 bits.
    std::optional<uint32_t> lastDisplayMilliseconds_;
    int64_t displayMilliseconds_ = 0;
};
