#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "DemoUser.h"
#include "LoginThrottle.h"
#include "ServerClock.h"
#include "SessionRules.h"

// Accounts and sessions, kept in memory. Safe to use from the server's worker threads.
// A session ends when it has not been used for the rules' idle lifetime, when the store needs its room,
// or when its user's password changes (but for the session that changed it).
class UserStore {
public:
    static const std::string demoPhone;       // "13800000000"
    static const std::string demoPassword;    // "carivo123"
    static const std::string lockedPhone;     // "13900000002", an account that is locked
    static const std::string suspendedPhone;  // "13900000003", an account that is suspended

    struct LoginOutcome {
        std::string error;  // empty on success, else the platform's error code
        DemoUser user;
        std::string accessToken;
        bool throttled = false;  // refused for too many wrong passwords, before the password was looked at
    };
    // Too many wrong passwords for the number: it is refused for a while, whatever the password.
    static const std::string tooManyAttempts;  // "ERROR_USER_LOCKED"

    // Seeded with the demo accounts.
    explicit UserStore(const SessionRules& rules = {}, ServerClock clock = steadyServerClock());

    LoginOutcome passwordLogin(const std::string& phone, const std::string& password);
    // Finds or creates the account of a third-party identity (the caller has checked it).
    LoginOutcome thirdPartyLogin(const std::string& thirdParty, const std::string& identifier, const std::string& name,
                                 const std::string& picture);

    // The session's user; using a session keeps it alive.
    std::optional<DemoUser> userForToken(const std::string& accessToken);
    std::optional<DemoUser> userWithPhone(const std::string& phone) const;
    bool isKnownToken(const std::string& accessToken) const;
    std::string openSession(const std::string& userId);
    size_t sessionCount() const;
    void addUser(DemoUser user);
    // The id of the number's account, made under `newName` when there is none.
    std::string accountIdForPhone(const std::string& phone, const std::string& newName);

    // What became of a change to an account.
    enum class Change {
        Stored,
        Refused,  // the change itself declined
        NoSuchUser,
        SessionEnded,  // the session making it had ended, e.g. by a new password set through another one
        PhoneTaken,    // it would give the account a number another account has
    };
    // Changes the account `userId` under the store's lock, as asked through `session` (empty: by the
    // platform itself, as a reset is). `change` sees the account as it is at that moment and sets only the
    // fields it is about, so that changes made at the same time all hold; it returns false to store
    // nothing. A new password ends the user's sessions but `session`.
    Change changeUser(const std::string& userId, const std::string& session,
                      const std::function<bool(DemoUser&)>& change);

private:
    using TimePoint = std::chrono::steady_clock::time_point;
    struct Session {
        std::string userId;
        TimePoint lastUsed;
    };

    // With the lock held: a new session of the user, and the outcome of signing in with it.
    std::string openSessionLocked(const std::string& userId);
    LoginOutcome signedIn(const DemoUser& user);
    std::vector<DemoUser>::iterator userWithId(const std::string& userId);            // with the lock held
    std::vector<DemoUser>::const_iterator withPhone(const std::string& phone) const;  // with the lock held
    bool isLiveSessionOf(const std::string& accessToken, const std::string& userId) const;
    std::string freshToken();
    std::string nextUserId();
    bool isExpired(const Session& session, TimePoint now) const;
    void endExpiredSessions(TimePoint now);
    void endLeastRecentlyUsedSession(const std::string& userId /* empty: of anyone */);
    size_t sessionCountOf(const std::string& userId) const;
    void endSessionsOfUser(const std::string& userId, const std::string& sessionToKeep);

    SessionRules rules_;
    ServerClock clock_;
    mutable std::mutex mutex_;
    std::vector<DemoUser> users_;
    std::map<std::string, Session> sessions_;  // by access token
    LoginThrottle loginThrottle_;
    unsigned long long tokenCounter_ = 0;
    int userCounter_ = 0;
};
