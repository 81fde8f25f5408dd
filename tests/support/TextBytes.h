#pragma once
#include <string>
#include <string_view>

// UTF-16 bytes of the text, low byte first (little-endian) or high byte first.
std::string utf16Bytes(std::u16string_view text, bool littleEndian = true);
