/*
 * Checks the signed-in user's session. It covers what login, registration, logout and the profile
 * setters store in the standard user defaults, what survives a restart, and what the person is
 * told when a write fails. simulateRestart drops the in-memory defaults so the next read comes
 * from the preferences file. setStorageForTesting swaps in write and remove hooks to record writes
 * or make them fail, and each test that sets hooks clears them again. Other tests check file
 * permissions, a corrupt preferences file, that the access token is never printed, and the device
 * id and platform facts kept by CommonParamManager.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Common/CommonParamManager.h"
#include "Common/Request/PasswordLoginResponse.h"
#include "Common/UserManager.h"
#include "Common/XPMessageManager.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSPathUtilities.h"
#include "Foundation/NSUserDefaults.h"
#include "UIKit/UIDevice.h"
#include "support/CapturedLog.h"
#include "support/TestHome.h"

namespace {

namespace fs = std::filesystem;

// Parses the JSON into a response held by a static pointer, so the returned reference stays valid
// after return. Each call replaces the held response, so a reference is good only until the next
// call.
PasswordLoginResponse& loginAnswer(const std::string& json) {
    static std::shared_ptr<PasswordLoginResponse> response;
    response = std::make_shared<PasswordLoginResponse>();
    EXPECT_TRUE(response->parseWithJsonObject(JSON::parse(json)));
    return *response;
}

// Dropping the in-memory defaults makes later reads load the preferences file again, as a fresh
// start would.
void simulateRestart() { NSUserDefaults::resetStandardUserDefaultsForTesting(); }

std::string preferencesFolder() { return NSHomeDirectory() + "/Library/Preferences"; }

class UserSessionTest : public CarivoTestCase {};

TEST_F(UserSessionTest, FirstStartIsLoggedOutWithEmptyProfile) {
    auto user = UserManager::defaultManager();
    EXPECT_FALSE(user->isLogin());
    // Every profile getter reads as an empty string before any login.
    for (const auto& value :
         {user->accessToken(), user->name(), user->gender(), user->brithday(), user->phone(), user->picture()})
        EXPECT_EQ(value, "");
}

TEST_F(UserSessionTest, LoginStoresTheProfileAndSurvivesARestart) {
    auto user = UserManager::defaultManager();
    user->login(loginAnswer(R"({"success":true,"data":{"accessToken":"tok","name":"小红","phone":"13800000000",
        "gender":0,"birthday":"1990-01-02","picture":"http://127.0.0.1/p.png"}})"));
    // The restart shows the values came back from disk, not from memory.
    simulateRestart();
    EXPECT_TRUE(user->isLogin());
    EXPECT_EQ(user->accessToken(), "tok");
    EXPECT_EQ(user->name(), "小红");
    EXPECT_EQ(user->phone(), "13800000000");
    // The numeric gender 0 is turned into its display text.
    EXPECT_EQ(user->gender(), "女");
    EXPECT_EQ(user->brithday(), "1990-01-02");
    EXPECT_EQ(user->picture(), "http://127.0.0.1/p.png");
}

TEST_F(UserSessionTest, GenderAndBirthdayTexts) {
    struct Case {
        const char* data;
        const char* gender;
        const char* birthday;
    };
    // Gender 1 is the only other number with a text; -1, 2, a missing value and the string "1" all
    // give the same fallback text. An empty or missing birthday also gives that fallback. Any
    // other birthday string is kept as it is, even if it is not a date.
    const Case cases[] = {
        {R"({"accessToken":"t","gender":1,"birthday":""})", "男", "请选择"},
        {R"({"accessToken":"t","gender":-1,"birthday":"not a date"})", "请选择", "not a date"},
        {R"({"accessToken":"t","gender":2})", "请选择", "请选择"},
        {R"({"accessToken":"t","gender":"1"})", "请选择", "请选择"},
    };
    auto user = UserManager::defaultManager();
    for (const auto& c : cases) {
        user->login(loginAnswer(std::string(R"({"success":true,"data":)") + c.data + "}"));
        EXPECT_EQ(user->gender(), c.gender) << c.data;
        EXPECT_EQ(user->brithday(), c.birthday) << c.data;
    }
}

TEST_F(UserSessionTest, LogoutAndRegistrationLeaveNothingOfThePreviousUser) {
    auto user = UserManager::defaultManager();
    user->login(loginAnswer(
        R"({"success":true,"data":{"accessToken":"t","name":"n","phone":"1","gender":1,"birthday":"2000-01-01","picture":"p"}})"));
    user->logout();
    EXPECT_FALSE(user->isLogin());
    for (const auto& value :
         {user->accessToken(), user->name(), user->gender(), user->brithday(), user->phone(), user->picture()})
        EXPECT_EQ(value, "");

    // The gender set before registering does not carry over. Registration writes its own fallback
    // name, an empty picture, and the fallback gender and birthday.
    user->setGender("男");
    user->registerUser("x", "13900000000");
    EXPECT_TRUE(user->isLogin());
    EXPECT_EQ(user->name(), "名字未设置");
    EXPECT_EQ(user->phone(), "13900000000");
    EXPECT_EQ(user->picture(), "");
    EXPECT_EQ(user->gender(), "请选择");
    EXPECT_EQ(user->brithday(), "请选择");
}

const char* const kSignedInAnswer =
    R"({"success":true,"data":{"accessToken":"t","name":"n","phone":"1","gender":1,"birthday":"2000-01-01","picture":"p"}})";

// Passes the write through to the real file, so the recording hook does not stop the defaults from
// being saved.
bool realWrite(const std::string& path, const std::string& bytes, mode_t mode) {
    return NSFileManager::defaultManager().createFileAtPath(path, bytes, mode);
}

// A kill between two writes once left a token without its profile, or a profile without its token.
TEST_F(UserSessionTest, SignInRegistrationAndLogOutEachReachTheDiskAsOneWholeWrite) {
    std::vector<PlistValue::Dictionary> writes;
    // Records every write the defaults make, decoded back into a dictionary, while still writing
    // the file.
    NSUserDefaults::setStorageForTesting({[&](const std::string& path, const std::string& bytes, mode_t mode) {
                                              writes.push_back(*PlistValue::fromXMLData(bytes)->asDictionary());
                                              return realWrite(path, bytes, mode);
                                          },
                                          {}});
    auto user = UserManager::defaultManager();
    auto stored = [&](const char* key) { return *writes.back().find(key)->asString(); };
    user->login(loginAnswer(kSignedInAnswer));
    ASSERT_EQ(writes.size(), 1u);
    // A single write holds all six profile keys, so token and profile reach the disk together.
    // Gender 1 is stored as its text.
    EXPECT_EQ(writes.back().size(), 6u);
    EXPECT_EQ(stored("userAccessToken") + stored("userName") + stored("userGender"), "tn男");
    user->registerUser("x", "139");
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(stored("userAccessToken") + stored("userName") + stored("userBrithday"), "x名字未设置请选择");
    user->logout();
    ASSERT_EQ(writes.size(), 3u);
    // Logout writes every key as an empty string in one write rather than removing them one at a
    // time.
    for (const auto& [key, value] : writes.back()) EXPECT_EQ(*value.asString(), "") << key;
    NSUserDefaults::setStorageForTesting({});
}

// Nothing is shown as done that the next start undoes: a log-out holds on a full disk (the old file goes),
// and where nothing on disk can change (a read-only folder) the person is told, as after a failed sign-in.
TEST_F(UserSessionTest, AChangeThatCannotBeStoredIsNeverShownAsDone) {
    struct Case {
        const char* fault;
        bool logOut;        // else a sign-in
        bool canRemove;     // the old file can be removed (a full disk) or not (read-only)
        bool loggedInNext;  // what the next start shows
        std::vector<std::string> toasts;
    };
    // Writes always fail here; only the remove hook differs. On a full disk a log-out still holds
    // because the old file can be removed, so no toast is shown. When the file cannot be removed
    // the next start would still be signed in, so the person is told. A failed sign-in always
    // leaves the next start signed out, and the person is told.
    const Case cases[] = {
        {"full disk, log-out", true, true, false, {}},
        {"read-only, log-out", true, false, true, {"退出登录未能保存"}},
        {"full disk, sign-in", false, true, false, {"登录状态未能保存"}},
        {"read-only, sign-in", false, false, false, {"登录状态未能保存"}},
    };
    auto user = UserManager::defaultManager();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        XPMessageManager::defaultManager()->resetForTesting();
        // Each case starts signed out; a log-out case then signs in while the disk still works.
        user->logout();
        if (c.logOut) user->login(loginAnswer(kSignedInAnswer));
        NSUserDefaults::setStorageForTesting({[](const std::string&, const std::string&, mode_t) { return false; },
                                              [&](const std::string& path) {
                                                  // Removal succeeds only when the case allows it and
                                                  // the real file removal succeeds.
                                                  return c.canRemove &&
                                                         NSFileManager::defaultManager().removeItemAtPath(path);
                                              }});
        CapturedLog log;
        if (c.logOut)
            user->logout();
        else
            user->login(loginAnswer(kSignedInAnswer));
        EXPECT_EQ(user->isLogin(), !c.logOut) << "this run goes on as the person asked";
        EXPECT_EQ(XPMessageManager::requestedMessages(), c.toasts);
        // Each toast text also appears in the captured log.
        for (const auto& toast : c.toasts) EXPECT_NE(log.text().find(toast), std::string::npos) << log.text();
        simulateRestart();  // the exit's write fails too
        NSUserDefaults::setStorageForTesting({});
        EXPECT_EQ(user->isLogin(), c.loggedInNext);
    }
}

// A profile field the disk does not take keeps its old value in this run too, and the person hears which.
TEST_F(UserSessionTest, AProfileFieldThatCannotBeStoredKeepsItsOldValueAndIsTold) {
    using Setter = bool (UserManager::*)(const std::string&);
    using Getter = std::string (UserManager::*)() const;
    struct Case {
        Setter set;
        Getter get;
        const char* old;
        const char* told;
    };
    // Each case pairs a setter and a getter through member pointers with the value from
    // kSignedInAnswer and the message shown when that field fails to save.
    const Case cases[] = {
        {&UserManager::setName, &UserManager::name, "n", "昵称未能保存"},
        {&UserManager::setGender, &UserManager::gender, "男", "性别未能保存"},
        {&UserManager::setBrithday, &UserManager::brithday, "2000-01-01", "生日未能保存"},
        {&UserManager::setPicture, &UserManager::picture, "p", "头像未能保存"},
        {&UserManager::setPhone, &UserManager::phone, "1", "手机号未能保存"},
    };
    auto user = UserManager::defaultManager();
    user->login(loginAnswer(kSignedInAnswer));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        XPMessageManager::defaultManager()->resetForTesting();
        NSUserDefaults::setStorageForTesting(
            {[](const std::string&, const std::string&, mode_t) { return false; }, {}});
        CapturedLog log;
        // A failed write makes the setter return false and leaves the in-memory value unchanged.
        EXPECT_FALSE(((*user).*c.set)("女"));
        EXPECT_EQ(((*user).*c.get)(), c.old);
        EXPECT_EQ(XPMessageManager::requestedMessages(), std::vector<std::string>{c.told});
        EXPECT_NE(log.text().find(c.told), std::string::npos) << log.text();
        simulateRestart();
        NSUserDefaults::setStorageForTesting({});
        EXPECT_EQ(((*user).*c.get)(), c.old);

        // With storage restored the same setter succeeds, the value survives a restart, and no
        // further toast is requested.
        EXPECT_TRUE(((*user).*c.set)("女")) << "a disk that takes the write again";
        simulateRestart();
        EXPECT_EQ(((*user).*c.get)(), "女");
        EXPECT_EQ(XPMessageManager::requestedMessages().size(), 1u);
    }
}

TEST_F(UserSessionTest, ValuesOfAnotherTypeReadAsEmpty) {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    // Integers stored under the string keys are not read as strings, so the user counts as logged
    // out with an empty name.
    defaults.setInteger(42, "userAccessToken");
    defaults.setInteger(7, "userName");
    auto user = UserManager::defaultManager();
    EXPECT_FALSE(user->isLogin());
    EXPECT_EQ(user->name(), "");
}

TEST_F(UserSessionTest, StoredSecretsAreReadableByTheOwnerOnly) {
    // Writing a token creates the preferences file, which the permission loop below needs.
    UserManager::defaultManager()->setAccessToken("secret-token");
    struct stat home {
    }, prefs{};
    ASSERT_EQ(stat(NSHomeDirectory().c_str(), &home), 0);
    // The home folder is owner-only (0700) and every preferences file is 0600. sawFile makes sure
    // the loop checked at least one file.
    EXPECT_EQ(home.st_mode & 0777, 0700u);
    bool sawFile = false;
    for (const auto& entry : fs::directory_iterator(preferencesFolder())) {
        ASSERT_EQ(stat(entry.path().c_str(), &prefs), 0);
        EXPECT_EQ(prefs.st_mode & 0777, 0600u) << entry.path();
        sawFile = true;
    }
    EXPECT_TRUE(sawFile);
}

TEST_F(UserSessionTest, CorruptDefaultsFileReadsAsLoggedOut) {
    UserManager::defaultManager()->setAccessToken("tok");
    for (const auto& entry : fs::directory_iterator(preferencesFolder()))
        std::ofstream(entry.path(), std::ios::trunc) << "<?xml version=\"1.0\"?><plist><dict><key>userAcc";
    simulateRestart();
    // An unreadable file reads as logged out, and the next write replaces it with a readable one.
    EXPECT_FALSE(UserManager::defaultManager()->isLogin());
    UserManager::defaultManager()->setAccessToken("again");
    simulateRestart();
    EXPECT_EQ(UserManager::defaultManager()->accessToken(), "again");
}

TEST_F(UserSessionTest, NothingPrintedContainsTheToken) {
    // Captures both output streams across login, showUserInfo and logout, so any print of the
    // token is caught.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    auto user = UserManager::defaultManager();
    user->login(loginAnswer(R"({"success":true,"data":{"accessToken":"tok-SECRET-1","name":"n"}})"));
    user->showUserInfo();
    user->logout();
    std::string printed = testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("tok-SECRET-1"), std::string::npos) << printed;
}

TEST_F(UserSessionTest, DeviceIdIsCreatedOnceAndReplacedWhenUnusable) {
    auto device = CommonParamManager::defaultManager();
    std::string id = device->deviceId();
    // The id is 36 characters long and stays the same across calls and across a restart.
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(id, device->deviceId());
    simulateRestart();
    EXPECT_EQ(id, device->deviceId());

    auto& defaults = NSUserDefaults::standardUserDefaults();
    // An empty string under the id key counts as unusable and is replaced by a new id.
    defaults.setString("", "udid_key");
    std::string fresh = device->deviceId();
    EXPECT_EQ(fresh.size(), 36u);
    EXPECT_NE(fresh, id);
    // A stored integer is replaced too, and the new id is written back under the same key.
    defaults.setInteger(5, "udid_key");
    EXPECT_EQ(device->deviceId().size(), 36u);
    EXPECT_EQ(defaults.stringForKey("udid_key"), device->deviceId());
}

TEST(CommonParamManager, PlatformFactsAndModelNames) {
    auto device = CommonParamManager::defaultManager();
    EXPECT_EQ(device->phonePlatform(), "iOS");
    EXPECT_EQ(device->phonePlatformVersion(), UIDevice::currentDevice()->systemVersion());
    // Known machine identifiers map to marketing names; unknown ones come back unchanged.
    EXPECT_EQ(CommonParamManager::marketingNameForMachine("iPhone7,2"), "iPhone 6");
    EXPECT_EQ(CommonParamManager::marketingNameForMachine("iPhone7,1"), "iPhone 6 Plus");
    EXPECT_EQ(CommonParamManager::marketingNameForMachine("iPhone9,3"), "iPhone9,3");
    EXPECT_EQ(CommonParamManager::marketingNameForMachine("x86_64"), "x86_64");
    // Some byte input gives nullopt rather than a name.
    EXPECT_EQ(CommonParamManager::marketingNameForMachine("\xff\xfe"), std::nullopt);
}

}  // namespace
