#pragma once
#include <cstdint>
#include <optional>

// An animated change of screen (push, pop, present, dismiss) that a person sees. It lasts as on the phone,
// timed on the main run loop's clock, and the application ignores touches and clicks until it ends, so a
// quick second click never lands on the screen that is coming in. The view tree changes at once; a live
// window may draw the slide from the picture it showed before.
class UIViewControllerTransition {
public:
    enum class Kind { Push, Pop, Present, Dismiss };
    static constexpr double kDuration = 0.35;

    struct State {
        Kind kind;
        double startTime;
        // Tells one transition from the next.
        uint64_t serial;
        // 0 at the start, 1 at the end.
        double progressAt(double now) const;
    };

    // Starts a transition now: the application ignores interaction events until it ends.
    static void begin(Kind kind);
    // The newest transition while it runs.
    static std::optional<State> current();

    // Input is judged by when it was made, on the main run loop's clock, not by when the loop gets to it.
    // Whether input made at `time` was made before the newest change of screen ended (while it ran, or on
    // the screen it replaced): such input never reaches the screen that came in.
    static bool endedAfter(double time);

    // Forgets every transition (a test that moves the clock back starts with none).
    static void resetForTesting();
};
