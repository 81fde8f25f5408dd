#include "WebNavigation.h"

#include <algorithm>
#include <cctype>

#include "Foundation/PropertyList.h"
#include "UTF8Prefix.h"

namespace {

using Json = nlohmann::json;

bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A header of the request (a DevTools Headers object), its name matched without case; empty when it has none.
std::string headerValue(const Json& request, const std::string& name) {
    const Json headers = request.value("headers", Json::object());
    if (!headers.is_object()) return "";
    for (const auto& [key, value] : headers.items()) {
        if (sameName(key, name)) return value.is_string() ? value.get<std::string>() : "";
    }
    return "";
}

}  // namespace

std::optional<std::string> WebNavigation::bodyOf(const Json& request) {
    if (!request.is_object() || !request.value("hasPostData", false)) return std::string();
    const Json entries = request.value("postDataEntries", Json());
    if (entries.is_array()) {
        std::string body;
        for (const Json& entry : entries) {
            // An entry without bytes is one the browser keeps to itself (a file's).
            if (!entry.is_object() || !entry.contains("bytes") || !entry["bytes"].is_string()) return std::nullopt;
            auto bytes = Base64::decode(entry["bytes"].get<std::string>());
            if (!bytes || body.size() + bytes->size() > PageMessage::kMaximumFormBytes) return std::nullopt;
            body += *bytes;
        }
        return body;
    }
    // Without entries, the older text form; neither when the body was too long for the browser to hand over.
    const Json text = request.value("postData", Json());
    if (!text.is_string() || text.get<std::string>().size() > PageMessage::kMaximumFormBytes) return std::nullopt;
    return text.get<std::string>();
}

std::optional<PageMessage> WebNavigation::messageFor(const Json& request, bool form) {
    if (!request.is_object()) return std::nullopt;
    PageMessage event(PageMessageKind::WebNavigate);
    const bool posts = request.value("method", "GET") == "POST";
    event.header["address"] = utf8Prefix(request.value("url", ""), kMaximumAddressBytes);
    event.header["method"] = posts ? "POST" : "GET";
    event.header["form"] = form || posts;
    if (posts) {
        auto body = bodyOf(request);
        if (!body) return std::nullopt;
        event.header["contentType"] = utf8Prefix(headerValue(request, "Content-Type"), kMaximumContentTypeBytes);
        event.payload = std::move(*body);
    }
    return event;
}
