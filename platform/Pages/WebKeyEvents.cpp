/*
 * Builds a press and release pair of JSON key events for a key named in a fixed table of editing
 * and moving keys. Keys that type text get a keyDown carrying that text; the others get a
 * rawKeyDown without any. The release is a copy of the press turned into keyUp without text, and a
 * name not in the table gives no events.
 */
#include "WebKeyEvents.h"

#include <array>

namespace {

struct Key {
    const char* name;
    int code;          // the key's virtual key code
    const char* text;  // what it types (empty: a key that only edits or moves)
};

// Enter is the only key that types something ("\r").
constexpr std::array<Key, 8> kKeys = {{
    {"Backspace", 8, ""},
    {"Tab", 9, ""},
    {"Enter", 13, "\r"},
    {"ArrowLeft", 37, ""},
    {"ArrowUp", 38, ""},
    {"ArrowRight", 39, ""},
    {"ArrowDown", 40, ""},
    {"Delete", 46, ""},
}};

constexpr int kShiftModifier = 8;

}  // namespace

std::vector<nlohmann::json> WebKeyEvents::eventsFor(const std::string& name, bool shift) {
    for (const Key& key : kKeys) {
        if (name != key.name) continue;
        const std::string text = key.text;
        // "key" and "code" both take the table's name, and both virtual key codes take the same
        // number.
        nlohmann::json press = {{"type", text.empty() ? "rawKeyDown" : "keyDown"},
                                {"key", key.name},
                                {"code", key.name},
                                {"windowsVirtualKeyCode", key.code},
                                {"nativeVirtualKeyCode", key.code},
                                {"modifiers", shift ? kShiftModifier : 0}};
        if (!text.empty()) {
            press["text"] = text;
            press["unmodifiedText"] = text;
        }
        // The release keeps the press's key, codes and modifiers, so a shifted press is released
        // shifted.
        nlohmann::json release = press;
        release["type"] = "keyUp";
        release.erase("text");
        release.erase("unmodifiedText");
        return {press, release};
    }
    return {};
}
