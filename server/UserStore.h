#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "DemoUser.h"

// Accounts and sessions, kept in memory. Safe to use from the server's worker threads.
class UserStore {
public:
    static const std::string demoPhone;     // "13800000000"
    static const std::string demoPassword;  // "carivo123"
    static const std::string lockedPhone;     // "13900000002", an account that is locked
    static const std::string suspendedPhone;  // "13900000003", an account that is suspended

    struct LoginOutcome {
        std::string error;  // empty on success, else the platform's error code
        DemoUser user;
        std::string accessToken;
    };

    UserStore();  // seeded with the demo accounts

    LoginOutcome passwordLogin(const std::string& phone, const std::string& password);
    // Finds or creates the account of a third-party identity (the caller has checked it).
    LoginOutcome thirdPartyLogin(const std::string& thirdParty, const std::string& identifier, const std::string& name,
                                 const std::string& picture);

    std::optional<DemoUser> userForToken(const std::string& accessToken) const;
    std::optional<DemoUser> userWithPhone(const std::string& phone) const;
    bool isKnownToken(const std::string& accessToken) const;
    std::string openSession(const std::string& userId);
    void addUser(DemoUser user);
    bool updateUser(const DemoUser& user);  // by id; false when no such user

private:
    std::string freshToken();
    std::string nextUserId();

    mutable std::mutex mutex_;
    std::vector<DemoUser> users_;
    std::map<std::string, std::string> sessions_;  // access token -> user id
    unsigned long long tokenCounter_ = 0;
    int userCounter_ = 0;
};
