#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "UIKit/PageMessage.h"

// Whether the page's focused element takes typing (a text input, a text area or editable content, neither read-only
// nor disabled) and where it is on the screen. Measured in the page by one script (`expression`), sent as WebFocus
// {focused, x, y, width, height (points of the view)}.
class WebFocusProbe {
public:
    static const std::string& expression();
    // The field's state for what the script returned; not focused for anything that is not the script's value.
    struct State {
        bool focused = false;
        double x = 0, y = 0, width = 0, height = 0;
        bool operator==(const State&) const = default;
    };
    static State stateFor(const nlohmann::json& value);
    static PageMessage messageFor(const State& state);
};
