#pragma once
#include <optional>
#include <string>

// An account that the share-and-login service authorised on a platform. A field the platform did not
// give is absent.
struct ShareAccount {
    std::optional<std::string> usid;
    std::optional<std::string> userName;
    std::optional<std::string> iconURL;
    std::optional<std::string> accessToken;

    bool operator==(const ShareAccount&) const = default;
};
