#pragma once
#include <cstddef>
#include <string>

// `text` cut to at most `bytes`, at the start of a UTF-8 character.
inline std::string utf8Prefix(std::string text, size_t bytes) {
    if (text.size() <= bytes) return text;
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}
