/*
 * Header lookup scans every entry and ignores case, since keys keep the client's spelling.
 * Parameter lookup is exact.
 */
#include "RecordedRequest.h"

#include <strings.h>

std::string RecordedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    }
    return {};
}

std::string RecordedRequest::param(const std::string& name) const {
    auto found = params.find(name);
    return found == params.end() ? std::string() : found->second;
}
