/*
 * Reads named parameters for handlers from the query, a JSON object body or multipart text fields,
 * in that order, with secret names kept out of the query lookup; every lookup gives text, empty
 * when nothing is found.
 */
#include "EndpointRequest.h"

#include <cerrno>
#include <cstdlib>
#include <set>

namespace {

// Fields that only the body may carry.
bool isSecretField(const std::string& name) {
    static const std::set<std::string> secrets = {"password",         "oldPassword", "phone",
                                                  "verificationCode", "accessToken", "thirdPartyToken"};
    return secrets.count(name) > 0;
}

}  // namespace

std::string EndpointRequest::param(const std::string& name) const {
    if (auto found = query.find(name); found != query.end() && !isSecretField(name)) return found->second;
    return bodyParam(name);
}

std::string EndpointRequest::bodyParam(const std::string& name) const {
    if (body.is_object()) {
        auto found = body.find(name);
        if (found != body.end()) {
            if (found->is_string()) return found->get<std::string>();
            // A number or boolean comes back as its JSON text ("5", "2.5", "true"); null, arrays
            // and objects fall through to the form.
            if (found->is_number() || found->is_boolean()) return found->dump();
        }
    }
    if (auto part = form.find(name); part != form.end() && part->second.filename.empty()) return part->second.content;
    return {};
}

bool EndpointRequest::hasParam(const std::string& name) const {
    // A body member counts here whatever its type, even where bodyParam would give empty text.
    if ((query.count(name) > 0 && !isSecretField(name)) || (body.is_object() && body.contains(name))) return true;
    auto part = form.find(name);
    return part != form.end() && part->second.filename.empty();
}

long long EndpointRequest::integerParam(const std::string& name, long long fallback) const {
    std::string text = param(name);
    if (text.empty()) return fallback;
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // Overflow (ERANGE), no digits, or anything after them gives the fallback, so "12abc" and
    // "2.5" do, while " 42" reads as 42 because strtoll skips leading spaces.
    if (errno != 0 || end == text.c_str() || *end != '\0') return fallback;
    return value;
}
