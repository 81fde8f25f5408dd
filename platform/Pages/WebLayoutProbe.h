#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "UIKit/PageMessage.h"

// What the app needs to move the page's latest frame by itself while the browser draws a scroll or zoom step: how far
// the page scrolls, where its inner scroll boxes and fixed boxes are on the screen, and the scroll and scale they were
// measured at, and how far it zooms. Measured in the page by one script (`expression`), sent as WebLayout {scrollX,
// scrollY, scale, contentWidth, contentHeight, viewWidth, viewHeight (CSS px of the page), minimumScale,
// maximumScale, zoomable, zoomed, sticky, boxes, fixed ([x, y, width, height] in points of the view)}. A page of more
// than kMaximumElements elements, or more than kMaximumBoxes boxes of a kind, is not measured: the app then leaves
// every step to the browser.
class WebLayoutProbe {
public:
    static constexpr int kMaximumElements = 20000;
    static constexpr int kMaximumBoxes = 64;

    static const std::string& expression();
    // The message for what the script returned; nothing when the page was not measured or the value is not the
    // script's.
    static std::optional<PageMessage> messageFor(const nlohmann::json& value);
};
