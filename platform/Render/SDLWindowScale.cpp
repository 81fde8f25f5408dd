/*
 * Chooses the pixels per point the first window opens at. `choose` starts from the display's own
 * scale, or from CARIVO_WINDOW_SCALE when its whole text parses as a finite number above 0, and
 * clamps it between kMinimum and kMaximum. Where the usable area and screen size are both known,
 * it then lowers the scale to the largest one that fits. The returned note explains a rejected,
 * capped or lowered request, for the caller to log. `fromDPI` turns a display's DPI into the
 * display scale that `choose` takes.
 */
#include "SDLWindowScale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "Foundation/StringHelpers.h"

namespace {
// A window smaller than this many pixels per point shows nothing readable.
constexpr double kMinimum = 0.25;

std::string scaleText(double scale) { return formatC("%g", scale); }

// The largest scale at which the screen fits the size: quarter steps from 1 up, any ratio below 1.
std::optional<double> fittingScale(CGSize usable, CGSize screen) {
    // Written as a negated conjunction so a NaN size also gives nullopt, which means no lowering
    // at all.
    if (!(usable.width > 0 && usable.height > 0 && screen.width > 0 && screen.height > 0)) return std::nullopt;
    double fit = std::min(usable.width / screen.width, usable.height / screen.height);
    // Example: usable 1440 × 900 and screen 375 × 667 give fit = min(3.84, 1.349) = 1.349, and
    // floor(5.397) / 4 = 1.25. A fit of 0.8 stays 0.8, but a fit below 0.25 is raised to kMinimum,
    // so the window may still not fit.
    return std::max(kMinimum, fit >= 1 ? std::floor(fit * 4) / 4 : fit);
}
}  // namespace

double SDLWindowScale::fromDPI(double dotsPerInch) {
    // Zero, negative, NaN and infinite DPI all fall back to 1.
    if (!(dotsPerInch > 0) || !std::isfinite(dotsPerInch)) return 1;
    // Example: 144 dpi gives 1.5 and 120 dpi gives 1.25, while 72 dpi gives 0.75, which is clamped
    // up to 1.
    return std::clamp(std::round(dotsPerInch / 96 * 4) / 4, 1.0, kMaximum);
}

SDLWindowScale::Choice SDLWindowScale::choose(const char* requested, double displayScale, CGSize usable,
                                              CGSize screen) {
    Choice choice;
    // The display's own scale is clamped too, so a scale that was not asked for never leaves the
    // range.
    choice.scale = std::clamp(displayScale, kMinimum, kMaximum);
    bool asked = false;
    if (requested) {
        char* end = nullptr;
        double value = std::strtod(requested, &end);
        // The whole text must parse. So "2x", "0", "inf" and "nan" are all rejected, and the
        // display's scale stays.
        if (end != requested && *end == '\0' && value > 0 && std::isfinite(value)) {
            asked = true;
            // Values between 0 and kMinimum are raised without a note.
            choice.scale = std::max(kMinimum, value);
            if (value > kMaximum) {
                choice.scale = kMaximum;
                choice.note = "CARIVO_WINDOW_SCALE=" + std::string(requested) + " is more than " + scaleText(kMaximum) +
                              ": the window uses " + scaleText(kMaximum) + ".";
            }
        } else {
            choice.note = "CARIVO_WINDOW_SCALE=" + std::string(requested) +
                          " is not a number above 0: the window uses the display's scale.";
        }
    }
    auto fit = fittingScale(usable, screen);
    // The fit lowers the display's own scale as well, but a note is written only for a requested
    // scale.
    if (fit && choice.scale > *fit) {
        if (asked) {
            std::string lowered = "Window scale " + scaleText(choice.scale) + " lowered to " + scaleText(*fit) +
                                  " to fit the display's usable " + scaleText(usable.width) + " × " +
                                  scaleText(usable.height) + ".";
            // Appends to an over-maximum note, so both reasons reach the log.
            choice.note = choice.note.empty() ? lowered : choice.note + " " + lowered;
        }
        choice.scale = *fit;
    }
    return choice;
}
