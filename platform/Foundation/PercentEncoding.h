#pragma once
#include <optional>
#include <string>

// RFC 3986 unreserved characters: the only ones a query key or value keeps as they are.
inline constexpr const char* kURLUnreservedCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";

// Characters a file URL's path keeps as they are (unreserved, sub-delims, ':', '@' and '/').
inline constexpr const char* kURLPathAllowedCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~!$&'()*+,;=:@/";

// Every byte of the UTF-8 text that is not one of the allowed ASCII characters becomes %XX
// (upper-case hex). Gives nothing when the text is not valid UTF-8.
std::optional<std::string> stringByAddingPercentEncodingWithAllowedCharacters(const std::string& text,
                                                                              const std::string& allowedASCII);

// Replaces every %XX by its byte. Gives nothing when a '%' is not followed by two hex digits
// or when the decoded bytes are not valid UTF-8.
std::optional<std::string> stringByRemovingPercentEncoding(const std::string& text);

// Byte-level forms without any UTF-8 rule (file paths may hold any bytes).
std::string percentEncodeBytes(const std::string& bytes, const std::string& allowedASCII);
std::optional<std::string> percentDecodeBytes(const std::string& text);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUTF8(const std::string& text);
