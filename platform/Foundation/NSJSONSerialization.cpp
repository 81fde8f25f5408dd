/*
 * Reads and writes JSON through nlohmann's parser and dump, guarding both directions. Reading
 * rejects empty, too deeply nested, malformed or scalar text; writing first walks the tree with
 * validValue, so only trees whose numbers are finite and whose strings and keys are valid UTF-8
 * are dumped. depthWithinLimit runs over the raw text before parsing, so later recursive walks
 * over a parsed value meet at most kMaxDepth levels.
 */
#include "NSJSONSerialization.h"

#include <cmath>

namespace {

constexpr int kMaxDepth = 512;

// Each lead byte fixes the sequence length and its payload bits: 0xC3 0xA9 gives extra 1 and code
// point 0xE9. Overlong forms, surrogates and values above 0x10FFFF are refused.
bool validUTF8(const std::string& text) {
    size_t i = 0, n = text.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t extra;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else
            return false;
        // i + extra must still be an index inside the text, so a sequence cut off by the end of
        // the text fails.
        if (i + extra >= n) return false;
        for (size_t k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000)) return false;
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

bool validValue(const JSON& value, int depth) {
    if (depth > kMaxDepth) return false;
    switch (value.type()) {
        // Infinity and NaN have no JSON text form.
        case JSON::value_t::number_float: return std::isfinite(value.get<double>());
        case JSON::value_t::string: return validUTF8(value.get_ref<const std::string&>());
        case JSON::value_t::array:
            for (const auto& element : value)
                if (!validValue(element, depth + 1)) return false;
            return true;
        case JSON::value_t::object:
            for (const auto& [key, element] : value.items())
                if (!validUTF8(key) || !validValue(element, depth + 1)) return false;
            return true;
        case JSON::value_t::binary:
        case JSON::value_t::discarded: return false;
        default: return true;
    }
}

// Nesting depth of the text's brackets outside strings; protects the recursive walks over the result.
bool depthWithinLimit(const std::string& data) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : data) {
        // Brackets inside string literals do not count; a backslash makes the next character
        // plain, so an escaped quote does not end the string.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            // Only opening brackets are limited: 512 nested '[' pass and a 513th fails before the
            // parser runs.
            if (++depth > kMaxDepth) return false;
        } else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}

}  // namespace

namespace NSJSONSerialization {

bool isValidJSONObject(const JSON& value) {
    if (!value.is_object() && !value.is_array()) return false;
    return validValue(value, 0);
}

std::optional<JSON> JSONObjectWithData(const std::string& data) {
    if (data.empty() || !depthWithinLimit(data)) return std::nullopt;
    // With exceptions off, malformed text gives a discarded value instead of a throw.
    JSON value = JSON::parse(data, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    if (!value.is_object() && !value.is_array()) return std::nullopt;
    return value;
}

std::optional<std::string> dataWithJSONObject(const JSON& value) {
    if (!isValidJSONObject(value)) return std::nullopt;
    // Any exception dump still raises is turned into nothing.
    try {
        return value.dump();
    } catch (const JSON::exception&) {
        return std::nullopt;
    }
}

}  // namespace NSJSONSerialization
