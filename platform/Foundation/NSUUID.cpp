/*
 * Makes version-4 identifiers: sixteen random bytes, from OpenSSL's RAND_bytes or
 * std::random_device when that fails, get their version and variant bits set and are written as 36
 * upper-case characters.
 */
#include "NSUUID.h"

#include <array>
#include <openssl/rand.h>
#include <random>

namespace {

std::array<unsigned char, 16> randomBytes() {
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        std::random_device device;
        for (auto& byte : bytes) byte = static_cast<unsigned char>(device());
    }
    return bytes;
}

}  // namespace

std::string NSUUID::UUIDString() {
    auto bytes = randomBytes();
    // Byte 6's high nibble becomes 4, the digit that leads the third group; byte 8's top two bits
    // become 10, so the fourth group starts with 8, 9, A or B.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0F];
    }
    return out;
}
