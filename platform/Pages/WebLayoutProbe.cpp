#include "WebLayoutProbe.h"

#include <cmath>

namespace {

using Json = nlohmann::json;

// The page's scale limits are the browser's for a phone: those of its viewport tag, at least the scale that fits the
// content's width (0.25 and 5 when the tag names none, never above 10); `user-scalable=no` keeps it at its scale.
// Boxes in points of the view: the layout viewport's coordinates through the visual viewport's offset and scale. An
// inner scroll box is one whose content passes its size on an axis it scrolls on (a frame and a text field are
// always taken for one); a fixed box stays on the screen while the page scrolls, a sticky one only sometimes.
const std::string kExpression = R"JS((() => {
  const v = window.visualViewport, root = document.scrollingElement || document.documentElement;
  if (!v || !root) return null;
  const all = document.getElementsByTagName('*');
  if (all.length > MAXIMUM_ELEMENTS) return null;
  const s = v.scale, ox = v.offsetLeft, oy = v.offsetTop, boxes = [], fixed = [];
  const box = (e) => { const r = e.getBoundingClientRect();
    return [(r.left - ox) * s, (r.top - oy) * s, r.width * s, r.height * s]; };
  const scrolls = (overflow) => overflow === 'auto' || overflow === 'scroll' || overflow === 'overlay';
  let sticky = false;
  for (const e of all) {
    if (e === root) continue;
    const c = getComputedStyle(e);
    if (c.display === 'none') continue;
    if (c.position === 'sticky') sticky = true;
    if (c.position === 'fixed') fixed.push(box(e));
    if (e.tagName === 'IFRAME' || e.tagName === 'TEXTAREA' || e.tagName === 'EMBED' || e.tagName === 'OBJECT' ||
        (scrolls(c.overflowY) && e.scrollHeight > e.clientHeight) ||
        (scrolls(c.overflowX) && e.scrollWidth > e.clientWidth)) boxes.push(box(e));
    if (fixed.length > MAXIMUM_BOXES || boxes.length > MAXIMUM_BOXES) return null;
  }
  const tag = {}, meta = document.querySelector('meta[name="viewport"]');
  for (const part of ((meta && meta.content) || '').split(/[,;]/)) {
    const at = part.indexOf('=');
    if (at > 0) tag[part.slice(0, at).trim().toLowerCase()] = part.slice(at + 1).trim().toLowerCase();
  }
  const given = (name, fallback) => { const n = parseFloat(tag[name]); return isFinite(n) && n > 0 ? n : fallback; };
  const minimumScale = Math.max(given('minimum-scale', 0.25), v.width * s / Math.max(root.scrollWidth, 1));
  const maximumScale = Math.max(Math.min(given('maximum-scale', 5), 10), minimumScale);
  return {scrollX: v.pageLeft, scrollY: v.pageTop, scale: s, contentWidth: root.scrollWidth,
          contentHeight: root.scrollHeight, viewWidth: v.width, viewHeight: v.height,
          zoomed: v.width < root.clientWidth - 1 || v.height < root.clientHeight - 1, sticky, boxes, fixed,
          minimumScale, maximumScale, zoomable: tag['user-scalable'] !== 'no' && tag['user-scalable'] !== '0'};
})())JS";

std::string replaced(std::string text, const std::string& name, int value) {
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at))
        text.replace(at, name.size(), std::to_string(value));
    return text;
}

bool finite(const Json& value) { return value.is_number() && std::isfinite(value.get<double>()); }

// A list of at most kMaximumBoxes boxes of four finite numbers each, or nothing.
std::optional<Json> boxesOf(const Json& value) {
    if (!value.is_array() || value.size() > WebLayoutProbe::kMaximumBoxes) return std::nullopt;
    for (const Json& box : value) {
        if (!box.is_array() || box.size() != 4) return std::nullopt;
        for (const Json& number : box)
            if (!finite(number)) return std::nullopt;
    }
    return value;
}

}  // namespace

const std::string& WebLayoutProbe::expression() {
    static const std::string expression =
        replaced(replaced(kExpression, "MAXIMUM_ELEMENTS", kMaximumElements), "MAXIMUM_BOXES", kMaximumBoxes);
    return expression;
}

std::optional<PageMessage> WebLayoutProbe::messageFor(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    PageMessage message(PageMessageKind::WebLayout);
    for (const char* name : {"scrollX", "scrollY", "scale", "contentWidth", "contentHeight", "viewWidth", "viewHeight",
                             "minimumScale", "maximumScale"}) {
        const auto found = value.find(name);
        if (found == value.end() || !finite(*found)) return std::nullopt;
        message.header[name] = found->get<double>();
    }
    if (message.header["scale"].get<double>() <= 0) return std::nullopt;
    for (const char* name : {"zoomed", "sticky", "zoomable"}) {
        const auto found = value.find(name);
        if (found == value.end() || !found->is_boolean()) return std::nullopt;
        message.header[name] = found->get<bool>();
    }
    for (const char* name : {"boxes", "fixed"}) {
        auto boxes = value.contains(name) ? boxesOf(value[name]) : std::nullopt;
        if (!boxes) return std::nullopt;
        message.header[name] = std::move(*boxes);
    }
    return message;
}
