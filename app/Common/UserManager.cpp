#include "Common/UserManager.h"

#include "Common/Logging.h"
#include "Common/Request/PasswordLoginResponse.h"
#include "Common/ScreenOverlays.h"
#include "Foundation/NSLog.h"
#include "Foundation/NSUserDefaults.h"

namespace {

const char* const kTokenKey = "userAccessToken";
const char* const kUserNameKey = "userName";
const char* const kGenderKey = "userGender";
const char* const kBirthdayKey = "userBrithday";
const char* const kPhoneKey = "userPhone";
const char* const kPictureKey = "userPicture";
const char* const kSexNotChosen = "请选择";
const char* const kSignInNotKept = "登录状态未能保存";
const char* const kLogOutNotKept = "退出登录未能保存";
const char* const kNameNotKept = "昵称未能保存";
const char* const kGenderNotKept = "性别未能保存";
const char* const kBirthdayNotKept = "生日未能保存";
const char* const kPhoneNotKept = "手机号未能保存";
const char* const kPictureNotKept = "头像未能保存";

std::string read(const char* key) { return NSUserDefaults::standardUserDefaults().stringForKey(key).value_or(""); }

// The person is told when what they see will not be there at the next start.
void tellNotKept(const char* message) {
    NSLog(std::string("The session could not be stored: ") + message);
    ScreenOverlays::showMessage(message);
}

// One value written through. When it does not reach the disk the old value is put back, so that what is
// read (and shown) from now on is what the next start finds.
bool write(const char* key, const std::string& value) {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    const auto before = defaults.objectForKey(key);
    defaults.setString(value, key);
    if (defaults.stringForKey(key) == value && defaults.synchronize()) return true;
    if (before)
        defaults.setObject(*before, key);
    else
        defaults.removeObjectForKey(key);
    return false;
}

bool writeProfileField(const char* key, const std::string& value, const char* notKept) {
    if (write(key, value)) return true;
    tellNotKept(notKept);
    return false;
}

// A new session, written as one file: a kill leaves the whole old or the whole new one.
void storeSession(const std::string& token, const std::string& name, const std::string& phone,
                  const std::string& picture, const std::string& gender, const std::string& birthday) {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setString(token, kTokenKey);
    defaults.setString(name, kUserNameKey);
    defaults.setString(phone, kPhoneKey);
    defaults.setString(picture, kPictureKey);
    defaults.setString(gender, kGenderKey);
    defaults.setString(birthday, kBirthdayKey);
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
bool UserManager::setAccessToken(const std::string& value) { return write(kTokenKey, value); }
std::string UserManager::name() const { return read(kUserNameKey); }
bool UserManager::setName(const std::string& value) { return writeProfileField(kUserNameKey, value, kNameNotKept); }
std::string UserManager::gender() const { return read(kGenderKey); }
bool UserManager::setGender(const std::string& value) { return writeProfileField(kGenderKey, value, kGenderNotKept); }
std::string UserManager::brithday() const { return read(kBirthdayKey); }
bool UserManager::setBrithday(const std::string& value) {
    return writeProfileField(kBirthdayKey, value, kBirthdayNotKept);
}
std::string UserManager::phone() const { return read(kPhoneKey); }
bool UserManager::setPhone(const std::string& value) { return writeProfileField(kPhoneKey, value, kPhoneNotKept); }
std::string UserManager::picture() const { return read(kPictureKey); }
bool UserManager::setPicture(const std::string& value) {
    return writeProfileField(kPictureKey, value, kPictureNotKept);
}

void UserManager::login(const PasswordLoginResponse& response) {
    const auto& data = *response.data;
    storeSession(data.accessToken, data.name, data.phone, data.picture, genderText(data.gender),
                 data.birthday.empty() ? kSexNotChosen : data.birthday);
    if (!NSUserDefaults::standardUserDefaults().synchronize()) tellNotKept(kSignInNotKept);
}

// A new account has no gender or birthday yet: the previous user's must not show through.
void UserManager::registerUser(const std::string& token, const std::string& phone) {
    storeSession(token, "名字未设置", phone, "", kSexNotChosen, kSexNotChosen);
    if (!NSUserDefaults::standardUserDefaults().synchronize()) tellNotKept(kSignInNotKept);
}

// A log-out must hold: when the file without the session cannot be written (a full disk), the file that
// still holds it is removed, which needs no room; what else it held is written again when it can be.
void UserManager::logout() {
    storeSession("", "", "", "", "", "");
    auto& defaults = NSUserDefaults::standardUserDefaults();
    if (defaults.synchronize()) return;
    if (defaults.removeStoredFile())
        defaults.synchronize();
    else
        tellNotKept(kLogOutNotKept);
}

void UserManager::showUserInfo() const {
    XPLog(std::string("token: ") + (isLogin() ? "(set)" : "(empty)"));
    XPLog("name: " + name());
    XPLog("phone: " + phone());
    XPLog("picture: " + picture());
    XPLog("gender: " + gender());
    XPLog("birthday: " + brithday());
}
