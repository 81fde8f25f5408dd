#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The browser's key events (Input.dispatchKeyEvent's parameters, a press and a release) for a key of the window that
// edits a page's field: Backspace, Delete, ArrowLeft, ArrowRight, ArrowUp, ArrowDown, Enter (which submits a form as a
// phone's return key does) and Tab, Shift held or not. None for any other name.
class WebKeyEvents {
public:
    static std::vector<nlohmann::json> eventsFor(const std::string& key, bool shift);
};
