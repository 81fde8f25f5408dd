#pragma once
#include <functional>

// The app's first frame, for work that would hold it up if it ran during the launch (a spare page process, the
// fonts only later text needs). While an instance lives the launch awaits its first frame: work handed over
// meanwhile waits, and runs, in order, right after the window host has drawn that frame. With no frame awaited
// (no launch, or its frame drawn), work handed over runs at once. Main thread only.
class FirstFrame {
public:
    FirstFrame();
    // Work still waiting is dropped: the app ended before its first frame.
    ~FirstFrame();
    FirstFrame(const FirstFrame&) = delete;
    FirstFrame& operator=(const FirstFrame&) = delete;

    // The window host has drawn a frame: the first one runs the work that waited for it.
    static void drawn();
    // Runs `work` now, or after the first frame while one is awaited.
    static void whenDrawn(std::function<void()> work);
    static bool isAwaited();
};
