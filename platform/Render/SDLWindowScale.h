#pragma once
#include <string>

#include "UIKit/CGGeometry.h"

// The pixels per point the first window opens at: CARIVO_WINDOW_SCALE when it is a number above 0 (at most
// kMaximum), else the display's own (from its DPI); lowered so that the whole window fits the display's
// usable area (quarter steps down to 1, any ratio below). A scale that was asked for and could not be
// given comes with a note saying why, for the log.
class SDLWindowScale {
public:
    static constexpr double kMaximum = 4;

    struct Choice {
        double scale = 1;
        std::string note;
    };

    // `requested`: the setting's text (nullptr when unset); `displayScale`: the display's own;
    // `usable`: the display's usable size in window units (an empty size when unknown).
    static Choice choose(const char* requested, double displayScale, CGSize usable, CGSize screen);
    // The display's own from its DPI (96 per point), in quarter steps, 1 to kMaximum.
    static double fromDPI(double dotsPerInch);
};
