/*
 * Holds the in-page script that describes the focused element, and turns its result into a
 * WebFocus message. The script returns [false] when nothing that takes typing has focus, or [true,
 * x, y, width, height] with the element's box moved into the visual viewport and multiplied by its
 * scale. stateFor accepts only that five-element shape, and messageFor sends the flag alone when
 * not focused.
 */
#include "WebFocusProbe.h"

#include <cmath>

namespace {

// Input types that show no text to type into.
const char* const kScript = R"JS((() => {
  const e = document.activeElement;
  if (!e || e === document.body || e === document.documentElement) return [false];
  const noText = ['button', 'checkbox', 'color', 'file', 'hidden', 'image', 'radio', 'range', 'reset', 'submit'];
  const field = e.tagName === 'TEXTAREA' || (e.tagName === 'INPUT' && !noText.includes(e.type));
  const takes = e.isContentEditable || (field && !e.readOnly && !e.disabled);
  if (!takes) return [false];
  const r = e.getBoundingClientRect(), v = window.visualViewport;
  const s = v ? v.scale : 1, x = v ? v.offsetLeft : 0, y = v ? v.offsetTop : 0;
  return [true, (r.left - x) * s, (r.top - y) * s, r.width * s, r.height * s];
})())JS";

}  // namespace

const std::string& WebFocusProbe::expression() {
    // Built once, on the first call, and the same string is returned afterwards.
    static const std::string expression = kScript;
    return expression;
}

WebFocusProbe::State WebFocusProbe::stateFor(const nlohmann::json& value) {
    State state;
    // The script's [false], or any other shape, gives the default, unfocused state.
    if (!value.is_array() || value.size() != 5 || !value[0].is_boolean() || !value[0].get<bool>()) return state;
    double box[4];
    for (size_t i = 0; i < 4; ++i) {
        // NaN or infinite values are refused, and one bad value makes the whole state unfocused.
        if (!value[i + 1].is_number() || !std::isfinite(value[i + 1].get<double>())) return state;
        box[i] = value[i + 1].get<double>();
    }
    return State{true, box[0], box[1], box[2], box[3]};
}

PageMessage WebFocusProbe::messageFor(const State& state) {
    PageMessage event(PageMessageKind::WebFocus);
    event.header["focused"] = state.focused;
    if (!state.focused) return event;
    event.header["x"] = state.x;
    event.header["y"] = state.y;
    event.header["width"] = state.width;
    event.header["height"] = state.height;
    return event;
}
