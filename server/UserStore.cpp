#include "UserStore.h"

#include <algorithm>
#include <cstdio>
#include <random>

const std::string UserStore::demoPhone = "13800000000";
const std::string UserStore::demoPassword = "carivo123";
const std::string UserStore::lockedPhone = "13900000002";
const std::string UserStore::suspendedPhone = "13900000003";

namespace {

DemoUser phoneAccount(const std::string& phone, const std::string& password, const std::string& name, int gender,
                      const std::string& birthday, const std::string& picture)
{
    DemoUser user;
    user.phone = phone;
    user.password = password;
    user.name = name;
    user.gender = gender;
    user.birthday = birthday;
    user.picture = picture;
    return user;
}

}  // namespace

UserStore::UserStore()
{
    addUser(phoneAccount(demoPhone, demoPassword, "爱心用户", 1, "1990-05-20", "avatar-1"));
    addUser(phoneAccount("13900000001", "carivo456", "小满", 0, "1995-11-02", "avatar-2"));
    DemoUser locked = phoneAccount(lockedPhone, demoPassword, "锁定用户", 1, "", "avatar-1");
    locked.locked = true;
    addUser(locked);
    DemoUser suspended = phoneAccount(suspendedPhone, demoPassword, "停用用户", 0, "", "avatar-2");
    suspended.suspended = true;
    addUser(suspended);
}

UserStore::LoginOutcome UserStore::passwordLogin(const std::string& phone, const std::string& password)
{
    std::string userId;
    {
        std::lock_guard lock(mutex_);
        auto found = std::find_if(users_.begin(), users_.end(),
                                  [&](const DemoUser& user) { return !user.phone.empty() && user.phone == phone; });
        if (found == users_.end())
            return {"ERROR_USER_NOT_FOUND", {}, {}};
        if (found->suspended)
            return {"ERROR_USER_SUSPENDED", {}, {}};
        if (found->locked)
            return {"ERROR_USER_LOCKED", {}, {}};
        if (found->password.empty() || found->password != password)
            return {"ERROR_USER_INCORRECT_PASSWORD", {}, {}};
        userId = found->id;
    }
    std::string token = openSession(userId);
    return {"", *userForToken(token), token};
}

UserStore::LoginOutcome UserStore::thirdPartyLogin(const std::string& thirdParty, const std::string& identifier,
                                                   const std::string& name, const std::string& picture)
{
    std::string userId;
    {
        std::lock_guard lock(mutex_);
        auto found = std::find_if(users_.begin(), users_.end(), [&](const DemoUser& user) {
            return !user.thirdParty.empty() && user.thirdParty == thirdParty && user.thirdPartyIdentifier == identifier;
        });
        if (found != users_.end()) {
            userId = found->id;
        } else {
            DemoUser user;
            user.id = nextUserId();
            user.name = name;
            user.picture = picture;
            user.thirdParty = thirdParty;
            user.thirdPartyIdentifier = identifier;
            users_.push_back(user);
            userId = user.id;
        }
    }
    std::string token = openSession(userId);
    return {"", *userForToken(token), token};
}

std::optional<DemoUser> UserStore::userForToken(const std::string& accessToken) const
{
    std::lock_guard lock(mutex_);
    auto session = sessions_.find(accessToken);
    if (session == sessions_.end())
        return std::nullopt;
    auto found = std::find_if(users_.begin(), users_.end(), [&](const DemoUser& user) { return user.id == session->second; });
    if (found == users_.end())
        return std::nullopt;
    return *found;
}

std::optional<DemoUser> UserStore::userWithPhone(const std::string& phone) const
{
    std::lock_guard lock(mutex_);
    auto found = std::find_if(users_.begin(), users_.end(),
                              [&](const DemoUser& user) { return !phone.empty() && user.phone == phone; });
    if (found == users_.end())
        return std::nullopt;
    return *found;
}

bool UserStore::isKnownToken(const std::string& accessToken) const
{
    std::lock_guard lock(mutex_);
    return sessions_.count(accessToken) > 0;
}

std::string UserStore::openSession(const std::string& userId)
{
    std::lock_guard lock(mutex_);
    std::string token = freshToken();
    sessions_[token] = userId;
    return token;
}

void UserStore::addUser(DemoUser user)
{
    std::lock_guard lock(mutex_);
    if (user.id.empty())
        user.id = nextUserId();
    users_.push_back(std::move(user));
}

bool UserStore::updateUser(const DemoUser& user)
{
    std::lock_guard lock(mutex_);
    auto found = std::find_if(users_.begin(), users_.end(), [&](const DemoUser& existing) { return existing.id == user.id; });
    if (found == users_.end())
        return false;
    *found = user;
    return true;
}

std::string UserStore::freshToken()
{
    static thread_local std::mt19937_64 random {std::random_device {}()};
    char text[48];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(random()), ++tokenCounter_);
    return text;
}

std::string UserStore::nextUserId()
{
    return "U" + std::to_string(10001 + userCounter_++);
}
