#include "NSDigest.h"

#include <memory>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace {

struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

std::string hex(const unsigned char* bytes, unsigned int length) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0F];
    }
    return out;
}

std::string digestHex(const EVP_MD* algorithm, const std::string& bytes) {
    std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!context || EVP_DigestInit_ex(context.get(), algorithm, nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return "";
    return hex(digest, length);
}

}  // namespace

std::string md5Hex(const std::string& bytes) { return digestHex(EVP_md5(), bytes); }

std::string sha1Hex(const std::string& bytes) { return digestHex(EVP_sha1(), bytes); }

std::string hmacSHA256Hex(const std::string& key, const std::string& bytes) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), mac, &length))
        return "";
    return hex(mac, length);
}
