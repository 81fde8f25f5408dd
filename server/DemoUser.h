#pragma once

#include <string>

// An account of the demo platform. `picture` is a picture name served under /images ("avatar-1")
// or, for accounts made by a third-party login, the address that login gave.
struct DemoUser {
    std::string id;
    std::string phone;
    std::string password;
    std::string name;
    int gender = 1;        // 0 female, 1 male
    std::string birthday;  // "yyyy-MM-dd", may be empty
    std::string picture;
    std::string thirdParty;  // "QQ", "WECHAT", "WEIBO" or empty
    std::string thirdPartyIdentifier;
    bool locked = false;     // too many wrong passwords: signing in is refused with ERROR_USER_LOCKED
    bool suspended = false;  // stopped by the platform: ERROR_USER_SUSPENDED

    // The picture's address as answers carry it.
    std::string pictureURL(const std::string& baseURL) const;
};
