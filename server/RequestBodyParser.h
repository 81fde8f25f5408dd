#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

// Reads API request bodies in time linear in their size, and says how large a body each kind of
// endpoint accepts.
class RequestBodyParser {
public:
    // Bodies of the avatar upload (a multipart form with one picture).
    static constexpr size_t maxUploadBodyBytes = 4u << 20;
    // Every other API body: a handful of JSON members.
    static constexpr size_t maxAPIBodyBytes = 64u << 10;
    // Requests that are no API call carry no body to speak of.
    static constexpr size_t maxOtherBodyBytes = 4u << 10;
    // Nesting deeper than this is no API body.
    static constexpr int maxDepth = 32;

    // The largest body any request may carry; the connections' limits refuse longer ones unkept.
    static constexpr size_t maxBodyBytes = maxUploadBodyBytes;

    // The cap of a request path such as "/opennews/app/updateMyPicture".
    static size_t maxBodyBytesFor(const std::string& requestPath);

    // The decoded JSON body; null when it is empty, not JSON or nested too deep. A repeated key keeps
    // its last value.
    static nlohmann::ordered_json parse(const std::string& body);
};
