#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "UIKit/PageMessage.h"

// What the app is told when a page goes to another document by itself: WebNavigate {address, method: GET|POST, form,
// contentType} with a POST's body as its payload. The address is cut to kMaximumAddressBytes and the type to
// kMaximumContentTypeBytes; the body is sent only whole, within PageMessage::kMaximumFormBytes.
class WebNavigation {
public:
    static constexpr size_t kMaximumAddressBytes = 64 * 1024;
    static constexpr size_t kMaximumContentTypeBytes = 1024;

    // The message for the browser's request (a DevTools Network.Request) of the page's next document; `form` when the
    // page submitted a form (one that posts always is). Nothing for a body the browser did not hand over whole (a
    // file's part, or one too long for it) or that is past the bound: that form is not sent.
    static std::optional<PageMessage> messageFor(const nlohmann::json& request, bool form);
    // The body the request sends, under the same conditions.
    static std::optional<std::string> bodyOf(const nlohmann::json& request);
};
