#pragma once
#include <memory>
#include <string>

#include "Foundation/NSObject.h"

class PasswordLoginResponse;

// The user session. Every value lives in the user defaults and is written through at once, a sign-in,
// registration or log-out as one write, so it survives restarts whole; nothing is kept in memory. When a
// sign-in or a log-out cannot be stored, the person is told (a toast) and the log hears it; a log-out
// holds even on a full disk. A profile field that cannot be stored keeps its old value, the person is told
// which field was not saved, and its setter returns false.
class UserManager : public NSObject {
public:
    static std::shared_ptr<UserManager> defaultManager();

    bool isLogin() const;

    // The setters return true when the value reached the disk; otherwise the old value stays.
    std::string accessToken() const;
    bool setAccessToken(const std::string& value);
    std::string name() const;
    bool setName(const std::string& value);
    std::string gender() const;  // "男", "女" or "请选择"
    bool setGender(const std::string& value);
    std::string brithday() const;  // display text or "请选择"
    bool setBrithday(const std::string& value);
    std::string phone() const;
    bool setPhone(const std::string& value);
    std::string picture() const;
    bool setPicture(const std::string& value);

    // Fills the session from a successful login answer.
    void login(const PasswordLoginResponse& response);
    // Fills the session after a registration by phone number.
    void registerUser(const std::string& token, const std::string& phone);
    // Ends the session and clears the whole profile.
    void logout();
    // Diagnostic listing of the stored profile; the token is never shown.
    void showUserInfo() const;
};
