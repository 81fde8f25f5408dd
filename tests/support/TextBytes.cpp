/*
 * Splits each UTF-16 unit into two bytes: u'é' (0x00E9) gives E9 00 little-endian, 00 E9
 * otherwise.
 */
#include "support/TextBytes.h"

std::string utf16Bytes(std::u16string_view text, bool littleEndian) {
    std::string bytes;
    for (char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += littleEndian ? low : high;
        bytes += littleEndian ? high : low;
    }
    return bytes;
}
