#pragma once
#include <cstdint>
#include <string>

// An archive body followed by the trailing check value the keyed-archive reader expects (FNV-1a over
// everything before it), so that tests and fuzzers reach the reader's paths past the checksum.
inline std::string withChecksum(std::string body) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (char c : body) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    for (int i = 0; i < 8; ++i) body += static_cast<char>((hash >> (8 * i)) & 0xFF);
    return body;
}
