#include "Common/UserManager.h"

#include "Common/Logging.h"
#include "Common/Request/PasswordLoginResponse.h"
#include "Foundation/NSUserDefaults.h"

namespace {

const char* const kTokenKey = "userAccessToken";
const char* const kUserNameKey = "userName";
const char* const kGenderKey = "userGender";
const char* const kBirthdayKey = "userBrithday";
const char* const kPhoneKey = "userPhone";
const char* const kPictureKey = "userPicture";
const char* const kSexNotChosen = "请选择";

std::string read(const char* key) { return NSUserDefaults::standardUserDefaults().stringForKey(key).value_or(""); }

void write(const char* key, const std::string& value) {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setString(value, key);
    defaults.synchronize();
}

std::string genderText(const NSNumber& gender) {
    if (gender == NSNumber::numberWithInteger(0)) return "女";
    if (gender == NSNumber::numberWithInteger(1)) return "男";
    return kSexNotChosen;
}

}  // namespace

std::shared_ptr<UserManager> UserManager::defaultManager() {
    static std::shared_ptr<UserManager> shared(new UserManager());
    return shared;
}

bool UserManager::isLogin() const { return !accessToken().empty(); }

std::string UserManager::accessToken() const { return read(kTokenKey); }
void UserManager::setAccessToken(const std::string& value) { write(kTokenKey, value); }
std::string UserManager::name() const { return read(kUserNameKey); }
void UserManager::setName(const std::string& value) { write(kUserNameKey, value); }
std::string UserManager::gender() const { return read(kGenderKey); }
void UserManager::setGender(const std::string& value) { write(kGenderKey, value); }
std::string UserManager::brithday() const { return read(kBirthdayKey); }
void UserManager::setBrithday(const std::string& value) { write(kBirthdayKey, value); }
std::string UserManager::phone() const { return read(kPhoneKey); }
void UserManager::setPhone(const std::string& value) { write(kPhoneKey, value); }
std::string UserManager::picture() const { return read(kPictureKey); }
void UserManager::setPicture(const std::string& value) { write(kPictureKey, value); }

void UserManager::login(const PasswordLoginResponse& response) {
    const auto& data = *response.data;
    setAccessToken(data.accessToken);
    setName(data.name);
    setPhone(data.phone);
    setPicture(data.picture);
    setGender(genderText(data.gender));
    setBrithday(data.birthday.empty() ? kSexNotChosen : data.birthday);
}

// A new account has no gender or birthday yet: the previous user's must not show through.
void UserManager::registerUser(const std::string& token, const std::string& phone) {
    setAccessToken(token);
    setName("名字未设置");
    setPhone(phone);
    setPicture("");
    setGender(kSexNotChosen);
    setBrithday(kSexNotChosen);
}

void UserManager::logout() {
    setAccessToken("");
    setName("");
    setPhone("");
    setPicture("");
    setGender("");
    setBrithday("");
}

void UserManager::showUserInfo() const {
    XPLog(std::string("token: ") + (isLogin() ? "(set)" : "(empty)"));
    XPLog("name: " + name());
    XPLog("phone: " + phone());
    XPLog("picture: " + picture());
    XPLog("gender: " + gender());
    XPLog("birthday: " + brithday());
}
