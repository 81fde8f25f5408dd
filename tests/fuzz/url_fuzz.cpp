// libFuzzer target: address parsing and the transport rule. Whatever NSURL accepts and the rule lets
// through over plain http must, as libcurl itself parses the same text, name a loopback host; https
// only otherwise. libcurl is what connects, so its reading of the host is the one that counts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <curl/curl.h>
#include <string>

#include "Foundation/NSURL.h"
#include "Foundation/TransportPolicy.h"

namespace {

std::string lowercased(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The scheme and host as libcurl reads the address, or false when it refuses it.
bool curlParts(const std::string& text, std::string& scheme, std::string& host) {
    CURLU* url = curl_url();
    if (!url) return false;
    bool parsed = curl_url_set(url, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
    char* part = nullptr;
    if (parsed && curl_url_get(url, CURLUPART_SCHEME, &part, 0) == CURLUE_OK && part) {
        scheme = lowercased(part);
        curl_free(part);
        part = nullptr;
    }
    if (parsed && curl_url_get(url, CURLUPART_HOST, &part, 0) == CURLUE_OK && part) {
        host = lowercased(part);
        curl_free(part);
    }
    curl_url_cleanup(url);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    return parsed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto url = NSURL::URLWithString(text);
    if (!url || !TransportPolicy::allows(url.get())) return 0;
    const std::string address = url->absoluteString();
    std::string scheme, host;
    if (!curlParts(address, scheme, host)) return 0;  // the transfer then fails as a bad address
    if (scheme == "https") return 0;
    if (scheme != "http" || !TransportPolicy::isLoopbackHost(host)) std::abort();
    return 0;
}
