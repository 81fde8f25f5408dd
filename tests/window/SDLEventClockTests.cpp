#include <cstdint>
#include <gtest/gtest.h>

#include "Render/SDLEventClock.h"

namespace {

SDL_Event eventOfType(uint32_t type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

// The display stamps its input when it happens; the loop may take it late while it is busy.
TEST(SDLEventClockTest, InputIsTimedByTheDisplaysStampsCarriedOntoTheLoopsClock) {
    SDLEventClock clock;
    const SDL_Event press = eventOfType(SDL_MOUSEBUTTONDOWN);
    const SDL_Event release = eventOfType(SDL_MOUSEBUTTONUP);
    // Taken at once: the display's clock is 100 s behind the loop's.
    clock.noteDisplayEvent(5000, 105.0);
    EXPECT_DOUBLE_EQ(clock.madeAt(press, 105.0), 105.0);
    // A click 0.3 s later that a busy loop takes 0.4 s after it was made: press and release at 105.3.
    clock.noteDisplayEvent(5300, 105.7);
    EXPECT_DOUBLE_EQ(clock.madeAt(press, 105.7), 105.3);
    clock.noteDisplayEvent(5300, 105.7);
    EXPECT_DOUBLE_EQ(clock.madeAt(release, 105.7), 105.3);
    // An arrival quicker than any before sets the clocks closer.
    clock.noteDisplayEvent(6000, 105.9);
    EXPECT_DOUBLE_EQ(clock.madeAt(press, 105.9), 105.9);
    clock.noteDisplayEvent(6100, 106.5);
    EXPECT_NEAR(clock.madeAt(release, 106.5), 106.0, 1e-9);

    // The display's milliseconds wrap round after 49 days.
    SDLEventClock later;
    later.noteDisplayEvent(UINT32_MAX - 99, 200.0);
    later.noteDisplayEvent(400, 200.9);
    EXPECT_NEAR(later.madeAt(press, 200.9), 200.5, 1e-6);
}

}  // namespace
