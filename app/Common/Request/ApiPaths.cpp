/*
 * Reads the two base addresses from the environment; each falls back to a built-in server when its
 * variable is unset or empty.
 */
#include "Common/Request/ApiPaths.h"

#include <cstdlib>

namespace {

std::string setting(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return (value && *value) ? value : fallback;
}

}  // namespace

std::string apiBaseURLString() {
    std::string base = setting("CARIVO_API_BASE_URL", "https://api.carivo.org/opennews/");
    // The fallback is never empty, so back() is safe here, and a slash is added only to an
    // override that lacks one.
    if (base.back() != '/') base += '/';
    return base;
}

std::string attachmentBaseURLString() {
    std::string base = setting("CARIVO_ATTACHMENT_BASE_URL", "https://files.carivo.org:8443/files/original");
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}
