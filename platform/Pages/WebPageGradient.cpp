#include "WebPageGradient.h"

#include <algorithm>
#include <cctype>
#include <litehtml/litehtml.h>
#include <vector>

namespace {

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n\f");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n\f") - first + 1);
}

bool isGradientFunction(const std::string& name) {
    static const char* const names[] = {
        "linear-gradient",           "radial-gradient",           "conic-gradient",
        "repeating-linear-gradient", "repeating-radial-gradient", "repeating-conic-gradient"};
    return std::any_of(std::begin(names), std::end(names), [&](const char* known) { return name == known; });
}

// The arguments of `name(...)`, split at the commas outside inner brackets.
std::vector<std::string> arguments(const std::string& inner) {
    std::vector<std::string> parts(1);
    int depth = 0;
    for (char c : inner) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == ',' && depth == 0) {
            parts.emplace_back();
            continue;
        }
        parts.back().push_back(c);
    }
    return parts;
}

// The colour of a stop ("#f00 20%", "rgba(0, 0, 0, .5) 10px 40px", "red"): its text before any position, when the
// engine reads it as a colour of its own (a hex or rgb() value or a colour name).
std::optional<litehtml::web_color> stopColour(const std::string& stop) {
    std::string colour = trimmed(stop);
    if (colour.empty()) return std::nullopt;
    const size_t open = colour.find('(');
    const size_t space = colour.find_first_of(" \t\r\n\f");
    if (open != std::string::npos && open < space) {
        const size_t close = colour.find(')', open);  // rgb(...) and the like, then its position
        if (close == std::string::npos) return std::nullopt;
        colour.resize(close + 1);
    } else {
        colour = colour.substr(0, space);
    }
    const std::string lower = lowercased(colour);
    const bool readable = lower[0] == '#' || lower.rfind("rgb", 0) == 0 ||
                          !litehtml::web_color::resolve_name(lower.c_str(), nullptr).empty();
    if (!readable) return std::nullopt;
    return litehtml::web_color::from_string(lower.c_str(), nullptr);
}

}  // namespace

std::optional<std::string> WebPageGradient::meanColour(const std::string& value) {
    const std::string text = trimmed(value);
    const size_t open = text.find('(');
    if (open == std::string::npos || text.back() != ')') return std::nullopt;
    if (!isGradientFunction(lowercased(trimmed(text.substr(0, open))))) return std::nullopt;
    double red = 0, green = 0, blue = 0, alpha = 0;
    int stops = 0;
    for (const auto& argument : arguments(text.substr(open + 1, text.size() - open - 2))) {
        auto colour = stopColour(argument);
        if (!colour) continue;  // the direction, the shape, or a stop the engine cannot read
        red += colour->red;
        green += colour->green;
        blue += colour->blue;
        alpha += colour->alpha;
        ++stops;
    }
    if (stops == 0) return "rgba(0, 0, 0, 0)";
    auto mean = [stops](double sum) { return std::to_string(static_cast<int>(sum / stops + 0.5)); };
    return "rgba(" + mean(red) + ", " + mean(green) + ", " + mean(blue) + ", " + std::to_string(alpha / stops / 255.0) +
           ")";
}
