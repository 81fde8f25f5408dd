/*
 * Verifies a third-party token by recomputing the expected one for the identifier with HMAC-SHA256
 * and comparing the two.
 */
#include "ThirdPartyTokens.h"

#include <cstdio>
#include <cstdlib>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace {

const char* const tokenPrefix = "tp1.";
const char* const demoKey = "carivo-share-login-demo";

std::string expectedToken(const std::string& identifier) {
    const char* configured = std::getenv("CARIVO_SHARE_TOKEN_KEY");
    // The environment variable's key is used when it is set and not empty; otherwise the built-in
    // key is used.
    const std::string key = configured && *configured ? configured : demoKey;
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(identifier.data()), identifier.size(), mac, &length))
        return "";
    std::string token = tokenPrefix;
    char hex[3];
    for (unsigned int i = 0; i < length; ++i) {
        // Two lowercase hex digits per byte, so SHA-256's 32 bytes give 64 digits after the
        // prefix.
        std::snprintf(hex, sizeof hex, "%02x", mac[i]);
        token += hex;
    }
    return token;
}

}  // namespace

bool ThirdPartyTokens::verify(const std::string& identifier, const std::string& token) {
    if (identifier.empty()) return false;
    const std::string expected = expectedToken(identifier);
    // The size is checked first because CRYPTO_memcmp compares a fixed length. Its running time
    // does not depend on where the bytes first differ.
    return !expected.empty() && token.size() == expected.size() &&
           CRYPTO_memcmp(token.data(), expected.data(), expected.size()) == 0;
}
