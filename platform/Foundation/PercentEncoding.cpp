/*
 * Checks UTF-8 strictly and converts between raw bytes and %XX escapes. The text-level functions
 * wrap the byte-level ones: encoding checks the text going in, and decoding checks the bytes that
 * come out.
 */
#include "PercentEncoding.h"

#include <cstdint>

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the UTF-8 sequence starting at text[i], or 0 when it is malformed.
size_t sequenceLength(const std::string& text, size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    uint32_t codePoint = 0;
    if (lead < 0x80) return 1;
    // Lead bytes 0xC0 and 0xC1 could only start overlong two-byte forms, and bytes above 0xF4
    // would start code points past U+10FFFF, so both fall to the final branch and are refused.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is malformed rather than read past the end.
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if (!isContinuationByte(c)) return 0;
        codePoint = (codePoint << 6) | (c & 0x3F);
    }
    // Example: E0 80 80 decodes to code point 0, below 0x800, so it is overlong; ED A0 80 decodes
    // to 0xD800, a surrogate; either gives 0.
    const bool overlong = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (overlong || surrogate || codePoint > 0x10FFFF) return 0;
    return length;
}

}  // namespace

bool isValidUTF8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const size_t length = sequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string percentEncodeBytes(const std::string& bytes, const std::string& allowedASCII) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // NUL is always escaped, even when the allowed set holds it, and every byte at or above
        // 0x80 is escaped. For example, "é" (C3 A9) becomes "%C3%A9".
        if (byte < 0x80 && byte != 0 && allowedASCII.find(c) != std::string::npos) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::optional<std::string> percentDecodeBytes(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // A '%' needs two characters after it: "a%4" fails here, while "%41" at the very end still
        // decodes to "A".
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // Lower-case hex digits are accepted too. The decoded byte may be NUL or any value; only
        // the text-level form then insists on UTF-8.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

std::optional<std::string> stringByAddingPercentEncodingWithAllowedCharacters(const std::string& text,
                                                                              const std::string& allowedASCII) {
    if (!isValidUTF8(text)) return std::nullopt;
    return percentEncodeBytes(text, allowedASCII);
}

std::optional<std::string> stringByRemovingPercentEncoding(const std::string& text) {
    auto decoded = percentDecodeBytes(text);
    if (!decoded || !isValidUTF8(*decoded)) return std::nullopt;
    return decoded;
}
