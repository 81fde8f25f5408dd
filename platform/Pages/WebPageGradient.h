#pragma once
#include <optional>
#include <string>

// The layout engine knows no CSS gradients: it reads `background: linear-gradient(...)` as a colour it cannot name
// and paints it black. A gradient is drawn instead as one colour, the mean of its stops, which keeps the page's
// tone and its text readable.
//
//     WebPageGradient::meanColour("linear-gradient(to right, #ff0000, #0000ff)")  // "rgba(128, 0, 128, 1)"
class WebPageGradient {
public:
    // The mean of the gradient's colour stops as a CSS colour; transparent for a gradient whose stops the engine
    // cannot read; nothing for text that is no gradient.
    static std::optional<std::string> meanColour(const std::string& value);
};
