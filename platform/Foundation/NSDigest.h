#pragma once
#include <string>

// Digests of raw bytes as lower-case hexadecimal text (OpenSSL EVP).
std::string md5Hex(const std::string& bytes);
std::string sha1Hex(const std::string& bytes);
// HMAC-SHA256 of the bytes under the key.
std::string hmacSHA256Hex(const std::string& key, const std::string& bytes);
