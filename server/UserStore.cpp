/*
 * Keeps accounts in a vector and sessions in a map keyed by access token, both guarded by one
 * mutex: each public method takes the lock and calls private helpers that assume it is held.
 * Password logins ask the LoginThrottle first, then check the account. Any successful login goes
 * through signedIn, which calls openSessionLocked to clear idle sessions and evict
 * least-recently-used ones before adding the new token. userForToken refreshes a session's
 * lastUsed, so idle expiry counts from last use. changeUser edits a copy of an account and writes
 * it back only after its checks pass.
 */
#include "UserStore.h"

#include <algorithm>
#include <cstdio>
#include <random>

const std::string UserStore::demoPhone = "13800000000";
const std::string UserStore::demoPassword = "carivo123";
const std::string UserStore::lockedPhone = "13900000002";
const std::string UserStore::suspendedPhone = "13900000003";
const std::string UserStore::tooManyAttempts = "ERROR_USER_LOCKED";

namespace {

// Builds a seed account with an empty id; addUser gives it the next "U" id.
DemoUser phoneAccount(const std::string& phone, const std::string& password, const std::string& name, int gender,
                      const std::string& birthday, const std::string& picture) {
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

// loginThrottle_ is handed clock_, which works because clock_ is declared, and so initialised,
// before it. The seed accounts get ids in the order added: U10001, U10002, U10003, U10004.
UserStore::UserStore(const SessionRules& rules, ServerClock clock)
    : rules_(rules), clock_(std::move(clock)), loginThrottle_(rules, clock_) {
    addUser(phoneAccount(demoPhone, demoPassword, "爱心用户", 1, "1990-05-20", "avatar-1"));
    addUser(phoneAccount("13900000001", "carivo456", "小满", 0, "1995-11-02", "avatar-2"));
    DemoUser locked = phoneAccount(lockedPhone, demoPassword, "锁定用户", 1, "", "avatar-1");
    locked.locked = true;
    addUser(locked);
    DemoUser suspended = phoneAccount(suspendedPhone, demoPassword, "停用用户", 0, "", "avatar-2");
    suspended.suspended = true;
    addUser(suspended);
}

UserStore::LoginOutcome UserStore::passwordLogin(const std::string& phone, const std::string& password) {
    std::lock_guard lock(mutex_);
    // The throttle is asked before the account is looked up, so a refused number gets
    // tooManyAttempts with throttled set, whatever the password.
    if (loginThrottle_.isRefused(phone)) return {tooManyAttempts, {}, {}, true};
    auto found = withPhone(phone);
    const char* refusal = nullptr;
    // Checks run in this order, so an account that is both suspended and locked reports suspended.
    // An empty stored password always refuses. Accounts made by thirdPartyLogin or
    // accountIdForPhone set no password, so they cannot sign in this way. Each refusal, an unknown
    // number included, is counted by the throttle.
    if (found == users_.end())
        refusal = "ERROR_USER_NOT_FOUND";
    else if (found->suspended)
        refusal = "ERROR_USER_SUSPENDED";
    else if (found->locked)
        refusal = "ERROR_USER_LOCKED";
    else if (found->password.empty() || found->password != password)
        refusal = "ERROR_USER_INCORRECT_PASSWORD";
    if (refusal) {
        loginThrottle_.recordFailure(phone);
        return {refusal, {}, {}};
    }
    loginThrottle_.recordSuccess(phone);
    return signedIn(*found);
}

UserStore::LoginOutcome UserStore::thirdPartyLogin(const std::string& thirdParty, const std::string& identifier,
                                                   const std::string& name, const std::string& picture) {
    std::lock_guard lock(mutex_);
    // An account with an empty thirdParty never matches, so phone-only accounts are never found
    // here.
    auto found = std::find_if(users_.begin(), users_.end(), [&](const DemoUser& user) {
        return !user.thirdParty.empty() && user.thirdParty == thirdParty && user.thirdPartyIdentifier == identifier;
    });
    if (found != users_.end()) return signedIn(*found);
    // A new identity gets an account with no phone and no password.
    DemoUser user;
    user.id = nextUserId();
    user.name = name;
    user.picture = picture;
    user.thirdParty = thirdParty;
    user.thirdPartyIdentifier = identifier;
    users_.push_back(user);
    return signedIn(users_.back());
}

std::optional<DemoUser> UserStore::userForToken(const std::string& accessToken) {
    std::lock_guard lock(mutex_);
    auto session = sessions_.find(accessToken);
    if (session == sessions_.end()) return std::nullopt;
    const TimePoint now = clock_();
    // An expired session is erased as soon as it is looked up, so later lookups miss it straight
    // away.
    if (isExpired(session->second, now)) {
        sessions_.erase(session);
        return std::nullopt;
    }
    // Refreshing lastUsed keeps a session in use alive and decides its place in
    // least-recently-used eviction.
    session->second.lastUsed = now;
    auto found = userWithId(session->second.userId);
    if (found == users_.end()) return std::nullopt;
    return *found;
}

std::optional<DemoUser> UserStore::userWithPhone(const std::string& phone) const {
    std::lock_guard lock(mutex_);
    auto found = withPhone(phone);
    if (found == users_.end()) return std::nullopt;
    return *found;
}

bool UserStore::isKnownToken(const std::string& accessToken) const {
    std::lock_guard lock(mutex_);
    auto session = sessions_.find(accessToken);
    // Unlike userForToken, this neither refreshes lastUsed nor erases an expired entry.
    return session != sessions_.end() && !isExpired(session->second, clock_());
}

std::string UserStore::openSession(const std::string& userId) {
    std::lock_guard lock(mutex_);
    return openSessionLocked(userId);
}

UserStore::LoginOutcome UserStore::signedIn(const DemoUser& user) {
    std::string token = openSessionLocked(user.id);
    return {"", user, std::move(token)};
}

// Caps below 1 are treated as 1, so room is always made for the new session. Example:
// maxSessionsPerUser 2 with two live sessions ends that user's oldest, then the new one brings the
// count back to 2. The second loop passes "" and so evicts the oldest session of anyone.
std::string UserStore::openSessionLocked(const std::string& userId) {
    const TimePoint now = clock_();
    endExpiredSessions(now);
    while (sessionCountOf(userId) >= std::max<size_t>(rules_.maxSessionsPerUser, 1))
        endLeastRecentlyUsedSession(userId);
    while (sessions_.size() >= std::max<size_t>(rules_.maxSessions, 1)) endLeastRecentlyUsedSession("");
    std::string token = freshToken();
    sessions_[token] = Session{userId, now};
    return token;
}

size_t UserStore::sessionCount() const {
    std::lock_guard lock(mutex_);
    return sessions_.size();
}

void UserStore::addUser(DemoUser user) {
    std::lock_guard lock(mutex_);
    // Only an empty id is replaced, so an account added with an id keeps it.
    if (user.id.empty()) user.id = nextUserId();
    users_.push_back(std::move(user));
}

std::string UserStore::accountIdForPhone(const std::string& phone, const std::string& newName) {
    std::lock_guard lock(mutex_);
    // An existing account is returned as it is, and newName is then ignored. An empty phone never
    // matches, so each call with one makes a new account.
    if (auto found = withPhone(phone); found != users_.end()) return found->id;
    DemoUser user;
    user.id = nextUserId();
    user.phone = phone;
    user.name = newName;
    users_.push_back(user);
    return user.id;
}

UserStore::Change UserStore::changeUser(const std::string& userId, const std::string& session,
                                        const std::function<bool(DemoUser&)>& change) {
    std::lock_guard lock(mutex_);
    auto found = userWithId(userId);
    if (found == users_.end()) return Change::NoSuchUser;
    // An empty session skips this check; this is the path for changes the platform makes itself.
    if (!session.empty() && !isLiveSessionOf(session, userId)) return Change::SessionEnded;
    // The change works on a copy, so a refusal or a phone clash leaves the stored account
    // untouched.
    DemoUser changed = *found;
    if (!change(changed)) return Change::Refused;
    // An empty phone never counts as taken, because withPhone matches no empty number.
    if (auto owner = withPhone(changed.phone); owner != users_.end() && owner->id != userId) return Change::PhoneTaken;
    // Tokens from freshToken are never empty. So with an empty session every session of the user
    // ends, and otherwise all but the one that made the change.
    if (changed.password != found->password) endSessionsOfUser(userId, session);
    *found = std::move(changed);
    return Change::Stored;
}

std::vector<DemoUser>::iterator UserStore::userWithId(const std::string& userId) {
    return std::find_if(users_.begin(), users_.end(), [&](const DemoUser& user) { return user.id == userId; });
}

std::vector<DemoUser>::const_iterator UserStore::withPhone(const std::string& phone) const {
    return std::find_if(users_.begin(), users_.end(),
                        [&](const DemoUser& user) { return !phone.empty() && user.phone == phone; });
}

bool UserStore::isLiveSessionOf(const std::string& accessToken, const std::string& userId) const {
    auto found = sessions_.find(accessToken);
    return found != sessions_.end() && found->second.userId == userId && !isExpired(found->second, clock_());
}

// The comparison uses >=, so a session idle for exactly idleLifetime has ended.
bool UserStore::isExpired(const Session& session, TimePoint now) const {
    return now - session.lastUsed >= rules_.idleLifetime;
}

void UserStore::endExpiredSessions(TimePoint now) {
    std::erase_if(sessions_, [&](const auto& entry) { return isExpired(entry.second, now); });
}

// A linear scan. On a tie in lastUsed, the session first in token order is the one ended.
void UserStore::endLeastRecentlyUsedSession(const std::string& userId) {
    auto oldest = sessions_.end();
    for (auto session = sessions_.begin(); session != sessions_.end(); ++session) {
        if (!userId.empty() && session->second.userId != userId) continue;
        if (oldest == sessions_.end() || session->second.lastUsed < oldest->second.lastUsed) oldest = session;
    }
    if (oldest != sessions_.end()) sessions_.erase(oldest);
}

size_t UserStore::sessionCountOf(const std::string& userId) const {
    return static_cast<size_t>(std::count_if(sessions_.begin(), sessions_.end(),
                                             [&](const auto& entry) { return entry.second.userId == userId; }));
}

void UserStore::endSessionsOfUser(const std::string& userId, const std::string& sessionToKeep) {
    std::erase_if(sessions_,
                  [&](const auto& entry) { return entry.second.userId == userId && entry.first != sessionToKeep; });
}

std::string UserStore::freshToken() {
    // The token is 16 hex digits from a per-thread 64-bit generator, then the incremented counter
    // as 16 hex digits. The counter, changed under the lock, keeps tokens distinct within the
    // store. For example, the first token ends in "0000000000000001". The 32 characters plus the
    // terminator fit in 48.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char text[48];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(random()), ++tokenCounter_);
    return text;
}

// Gives "U10001", "U10002" and so on, counting every account made.
std::string UserStore::nextUserId() { return "U" + std::to_string(10001 + userCounter_++); }
