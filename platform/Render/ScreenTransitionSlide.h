#pragma once
#include <cstdint>
#include <functional>
#include <vector>

typedef struct _cairo cairo_t;

// Draws a running screen transition as the phone shows it: a pushed screen slides in from the right over
// the one it covers (which moves a little to the left), a popped one slides off to the right, a presented
// screen rises from the bottom and a dismissed one sinks. The screen that goes is the picture the window
// showed last before the transition began; the one that comes is drawn live.
class ScreenTransitionSlide {
public:
    // Keeps a copy of the frame just drawn (cairo ARGB32 rows `pitch` bytes apart): the picture a
    // transition that begins next slides away.
    void keepFrame(const void* pixels, int pitch, int width, int height);

    // While a transition runs (and the frame before it is known at this size): draws the frame at the
    // transition's progress into the cleared context of width × height pixels, the screen that comes in
    // by `drawScreen` (which draws at the context's current transform), and answers true. False otherwise;
    // nothing is drawn then.
    bool draw(cairo_t* cr, int width, int height, double now, const std::function<void(cairo_t*)>& drawScreen);

    // Whether a transition runs now (the window draws a frame per display refresh until it ends).
    static bool isRunning();

private:
    std::vector<uint32_t> lastFrame_;
    std::vector<uint32_t> from_;
    int width_ = 0;
    int height_ = 0;
    int fromWidth_ = 0;
    int fromHeight_ = 0;
    uint64_t serial_ = 0;
};
