#pragma once
#include <cstdint>
#include <optional>

// Which presses of the window's left button reach the screen, judged by when each press was made (on the
// main run loop's clock). Presses each made within the double-click time of the one before form one run
// of clicks. A press is dropped when it was made before the newest screen change ended (the new screen was
// not in place yet), or when it is the second press of a run whose first press was taken and changed the
// screen since (opened a screen or an alert or sheet, went back, chose a tab): the two halves of a double
// click act once. A third press of a run is never dropped for this, and a dropped press began nothing, so
// nothing is dropped on its account; a press made after the new screen is in place and outside the
// double-click time of the press before it always reaches the screen.
class SDLDoubleClickRule {
public:
    // The desktop's usual double-click time (X11 gives SDL no way to ask for the desktop's own).
    static constexpr double kDoubleClickTime = 0.4;

    // Called for each press, in the order they were made: whether this one reaches the screen.
    bool takesPress(double madeAt);

private:
    std::optional<double> lastPressAt_;
    // The press's place in its run: 1 for the first, 3 for the third and every later one.
    int pressInRun_ = 0;
    // Whether the run's first press was taken, and how many screen changes had begun when it was.
    bool firstPressTaken_ = false;
    uint64_t changesAtFirstPress_ = 0;
};
