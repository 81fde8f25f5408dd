/*
 * Checks WebPageGradient::meanColour on CSS gradient values. The colour is the mean of the stops
 * given in hex, by name or as rgb(), whatever the gradient's kind, direction, angle or stop
 * positions and however its name is capitalised. Stops in other forms are skipped, and with none
 * left the result is fully transparent. A value that is not a closed gradient gives no colour.
 */
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "Pages/WebPageGradient.h"

namespace {

TEST(WebPageGradient, AGradientIsTheMeanOfTheStopsItsEngineCanRead) {
    struct Case {
        std::string value;
        std::optional<std::string> colour;
    };
    // #ff0000 and #0000ff average to 127.5 in red and blue, expected as 128, so halves round up.
    // Two equal stops give that colour unchanged.
    const Case cases[] = {
        {"linear-gradient(#ff0000, #0000ff)", "rgba(128, 0, 128, 1.000000)"},
        {"linear-gradient(to right, red 10%, blue 90%)", "rgba(128, 0, 128, 1.000000)"},
        {"Linear-Gradient(45deg, rgb(0, 0, 0), rgb(255, 255, 255) 50px)", "rgba(128, 128, 128, 1.000000)"},
        {"radial-gradient(circle at center, #fff, #000)", "rgba(128, 128, 128, 1.000000)"},
        {"repeating-linear-gradient(#00ff00, #00ff00 10px)", "rgba(0, 255, 0, 1.000000)"},
        {"linear-gradient(hsl(0, 100%, 50%), var(--x))", "rgba(0, 0, 0, 0)"},  // nothing readable: nothing painted
        {"linear-gradient(#ff0000", std::nullopt},                             // not closed
        {"notacolour", std::nullopt},
        {"url(a.png)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(WebPageGradient::meanColour(c.value), c.colour) << c.value;
}

}  // namespace
