#pragma once
#include <cstdint>
#include <optional>

// Which presses of the window's left button reach the screen, judged by when each press was made (on the
// main run loop's clock) against the last press that was taken. A press is dropped when it was made before
// the newest screen change ended (the new screen was not in place yet), or when it comes within the
// double-click time of the last taken press and the screen has changed since that press was taken (a
// screen opened or closed, a tab chosen, an alert, sheet, toast or loading box shown or taken away; not
// what the screen does by itself when a time is up, see UIScreenChange): the halves of a double click that
// changed the screen act once, and a tap made as typing ends reaches its field. A dropped press is
// forgotten: the next press is judged against the same taken press as before, so two double clicks in a
// row act once each, and clicks further apart than the double-click time, each made on a screen in place,
// all reach the screen.
class SDLDoubleClickRule {
public:
    // The desktop's usual double-click time (X11 gives SDL no way to ask for the desktop's own).
    static constexpr double kDoubleClickTime = 0.4;

    // Called for each press, in the order they were made: whether this one reaches the screen.
    bool takesPress(double madeAt);

private:
    struct TakenPress {
        double madeAt;
        // How many screen changes had begun when it was taken, before it acted.
        uint64_t changesBefore;
    };
    std::optional<TakenPress> lastTaken_;
};
