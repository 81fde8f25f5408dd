/*
 * Builds requestors with the shared placeholder and no size bound, and escapes addresses byte by
 * byte: listed address characters and valid %XX escapes stay, and every other byte, including each
 * byte of a multi-byte UTF-8 character, becomes %XX.
 */
#include "Common/Views/XPImageViewRequestor.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "Common/ImageCache.h"
#include "Common/Logging.h"
#include "Common/UIKitHelpers.h"
#include "Foundation/PercentEncoding.h"

namespace {

constexpr long kPlaceholderColor = 0xEEEEEE;

// Unreserved characters and the delimiters an address is built of; everything else is escaped.
constexpr const char* kAddressCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&'()*+,;=";

bool startsValidEscape(const std::string& text, size_t index) {
    // index + 2 < size makes sure both hex digits exist: "%4" at the end fails, so its '%' becomes
    // %25.
    return index + 2 < text.size() && text[index] == '%' &&
           std::isxdigit(static_cast<unsigned char>(text[index + 1])) &&
           std::isxdigit(static_cast<unsigned char>(text[index + 2]));
}

// Images never change once made, so every requestor shares one placeholder instead of encoding its own.
const std::shared_ptr<UIImage>& sharedPlaceholder() {
    // A function-local static is built once, on the first call, and its initialisation is
    // thread-safe in C++11.
    static const std::shared_ptr<UIImage> placeholder =
        ImageCache::imageWithColor(colorWithHexValue(kPlaceholderColor, 1.0));
    return placeholder;
}

}  // namespace

XPImageViewRequestor::XPImageViewRequestor(std::string urlString)
    : urlString(std::move(urlString)), defaultImage(sharedPlaceholder()), maxImageSize(ImageCache::kUnlimitedSize) {}

std::shared_ptr<XPImageViewRequestor> XPImageViewRequestor::create(std::string urlString) {
    return std::make_shared<XPImageViewRequestor>(std::move(urlString));
}

XPImageViewRequestor::~XPImageViewRequestor() { debugLog(description() + " dealloc"); }

std::string XPImageViewRequestor::percentEscaped(const std::string& address) {
    if (!isValidUTF8(address)) return "";
    std::string escaped;
    escaped.reserve(address.size());
    for (size_t i = 0; i < address.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(address[i]);
        // The zero check is needed because strchr also finds the string's terminator when asked
        // for byte 0.
        const bool keep =
            byte == '%' ? startsValidEscape(address, i) : byte != 0 && std::strchr(kAddressCharacters, byte) != nullptr;
        if (keep) {
            escaped.push_back(static_cast<char>(byte));
        } else {
            char code[4];
            // For example, a space (0x20) becomes "%20"; four chars hold the three characters and
            // the terminator.
            std::snprintf(code, sizeof code, "%%%02X", byte);
            escaped += code;
        }
    }
    return escaped;
}
