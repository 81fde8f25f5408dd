#pragma once

#include <string>

// Checks the tokens that the share-and-login service hands out with an authorised account, as the
// platform asks the service before it trusts a third-party identity. A token is the service's
// HMAC-SHA256 over the account identifier, keyed with the key the two share (CARIVO_SHARE_TOKEN_KEY,
// with a demo default): "tp1." followed by 64 hex digits.
class ThirdPartyTokens {
public:
    static bool verify(const std::string& identifier, const std::string& token);
};
