#include "LocalDocumentGuard.h"

#include <cstdio>
#include <random>

namespace {

constexpr const char* kMarkName = "carivo-own";

std::string randomHex(int bytes) {
    std::random_device device;
    std::string hex;
    for (int i = 0; i < bytes; ++i) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned>(device() & 0xff));
        hex += digits;
    }
    return hex;
}

}  // namespace

LocalDocumentGuard::LocalDocumentGuard() : mark_(std::string(kMarkName) + "=" + randomHex(16)) {}

// window.stop() ends the document's loading before its parser was given a byte: it stays empty, and nothing of it
// runs. The mark is looked for only before the address's first comma (its type, not its bytes), as a parameter of its
// own: ";base64" follows it.
std::string LocalDocumentGuard::script() const {
    return "(() => { if (self !== top) return; const scheme = location.protocol;"
           " const own = () => { const a = location.href; return a.slice(0, a.indexOf(',')).includes(';" +
           mark_ +
           ";') };"
           " if (scheme === 'blob:' || (scheme === 'data:' && !own())) window.stop(); })()";
}

std::string LocalDocumentGuard::ownType(const std::string& type) const { return type + ";" + mark_; }
