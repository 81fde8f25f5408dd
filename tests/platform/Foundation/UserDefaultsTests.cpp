#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "Foundation/NSFileManager.h"
#include "Foundation/NSPathUtilities.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSUserDefaults.h"
#include "support/CapturedLog.h"
#include "support/TestHome.h"

namespace {

class UserDefaultsTest : public CarivoTestCase {
protected:
    NSUserDefaults& defaults() { return NSUserDefaults::standardUserDefaults(); }
    void restart() { NSUserDefaults::resetStandardUserDefaultsForTesting(); }
    std::string defaultsFile() const { return testHome() + "/Library/Preferences/com.carivo.app.plist"; }
    std::vector<std::string> preferencesFolder() const {
        return NSFileManager::defaultManager().contentsOfDirectoryAtPath(testHome() + "/Library/Preferences");
    }
};

mode_t defaultsFilePermissions(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

}  // namespace

TEST_F(UserDefaultsTest, TypedValuesSurviveARestart) {
    PlistValue::Dictionary profile;
    profile.set("userBrithday", NSDate(500000000));
    profile.set("avatar", PlistValue::data(std::string("\x89PNG\0", 5)));
    defaults().setString("令牌 <&> token", "userAccessToken");
    defaults().setInteger(-42, "gender");
    defaults().setBool(true, "isLogin");
    defaults().setDouble(2.5, "ratio");
    defaults().setObject(PlistValue::Array{"一", 2}, "history");
    defaults().setObject(profile, "profile");

    restart();
    EXPECT_EQ(defaults().stringForKey("userAccessToken"), "令牌 <&> token");
    EXPECT_EQ(defaults().integerForKey("gender"), -42);
    EXPECT_TRUE(defaults().boolForKey("isLogin"));
    EXPECT_EQ(defaults().doubleForKey("ratio"), 2.5);
    EXPECT_EQ(defaults().arrayForKey("history"), (PlistValue::Array{"一", 2}));
    EXPECT_EQ(defaults().dictionaryForKey("profile"), profile);
    EXPECT_EQ(defaults().objectForKey("gender"), PlistValue(-42));
    EXPECT_EQ(defaults().objectForKey("missing"), std::nullopt);
}

TEST_F(UserDefaultsTest, RemovalAndReplacementArePersisted) {
    defaults().setString("a", "first");
    defaults().setString("b", "second");
    defaults().setInteger(7, "first");  // another type replaces the string
    defaults().removeObjectForKey("second");
    restart();
    EXPECT_EQ(defaults().stringForKey("first"), std::nullopt);
    EXPECT_EQ(defaults().integerForKey("first"), 7);
    EXPECT_EQ(defaults().objectForKey("second"), std::nullopt);
    EXPECT_EQ(defaults().dictionaryRepresentation().keys(), std::vector<std::string>{"first"});
}

TEST_F(UserDefaultsTest, AValueOfAnotherTypeReadsAsAbsent) {
    defaults().setString("12", "text");
    defaults().setInteger(3, "number");
    defaults().setObject(PlistValue::data("bytes"), "data");
    defaults().setObject(PlistValue::Array{1}, "list");

    EXPECT_EQ(defaults().stringForKey("number"), std::nullopt);
    EXPECT_EQ(defaults().stringForKey("data"), std::nullopt);
    EXPECT_EQ(defaults().integerForKey("text"), 0);
    EXPECT_FALSE(defaults().boolForKey("text"));
    EXPECT_EQ(defaults().doubleForKey("list"), 0);
    EXPECT_EQ(defaults().dataForKey("text"), std::nullopt);
    EXPECT_EQ(defaults().arrayForKey("text"), std::nullopt);
    EXPECT_EQ(defaults().dictionaryForKey("list"), std::nullopt);
    // Numbers read across number types, as number objects do.
    EXPECT_TRUE(defaults().boolForKey("number"));
    EXPECT_EQ(defaults().doubleForKey("number"), 3.0);
}

TEST_F(UserDefaultsTest, DamagedFileReadsAsEmptyIsMovedAsideWithOneLogLineAndIsReplacedOnTheNextChange) {
    const std::optional<std::string> cases[] = {
        "",
        std::string("\x00\x01\x02garbage\xff", 12),
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>userAccessToken</key><string>abc-secret",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>not a dictionary</string></array></plist>",
        "{\"userAccessToken\":\"json is not a property list\"}",
        std::nullopt,  // a folder where the file should be: no write could ever replace it
    };
    auto& files = NSFileManager::defaultManager();
    for (const auto& content : cases) {
        SCOPED_TRACE(content.value_or("a folder"));
        NSHomeDirectory();  // creates the folders
        files.removeItemAtPath(defaultsFile());
        if (content)
            ASSERT_TRUE(files.createFileAtPath(defaultsFile(), *content));
        else
            ASSERT_TRUE(files.createDirectoryAtPath(defaultsFile() + "/inside", true));
        restart();
        CapturedLog log;
        EXPECT_EQ(defaults().stringForKey("userAccessToken"), std::nullopt);
        EXPECT_TRUE(defaults().dictionaryRepresentation().empty());

        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.text().find(defaultsFile() + ".damaged"), std::string::npos) << log.text();
        EXPECT_EQ(log.text().find("abc-secret"), std::string::npos);
        bool isFolder = false;
        ASSERT_TRUE(files.fileExistsAtPath(defaultsFile() + ".damaged", &isFolder));
        if (content)
            EXPECT_EQ(files.contentsAtPath(defaultsFile() + ".damaged"), *content);
        else
            EXPECT_TRUE(isFolder);

        defaults().setString("fresh", "userAccessToken");
        restart();
        EXPECT_EQ(defaults().stringForKey("userAccessToken"), "fresh");
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

TEST_F(UserDefaultsTest, AFailedWriteIsLoggedOnceAndTriedAgainAtTheNextChange) {
    auto& files = NSFileManager::defaultManager();
    defaults().setString("kept", "first");
    ASSERT_TRUE(defaults().synchronize());
    ASSERT_TRUE(files.removeItemAtPath(defaultsFile()));
    ASSERT_TRUE(files.createDirectoryAtPath(defaultsFile() + "/inside", true));  // in the way of every write

    CapturedLog log;
    defaults().setString("secret-token", "userAccessToken");
    defaults().setString("also kept", "second");
    EXPECT_FALSE(defaults().synchronize());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.text().find("could not be written to " + defaultsFile()), std::string::npos) << log.text();

    ASSERT_TRUE(files.removeItemAtPath(defaultsFile()));
    EXPECT_TRUE(defaults().synchronize());
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.text().find("secret-token"), std::string::npos);
    restart();
    EXPECT_EQ(defaults().stringForKey("first"), "kept");
    EXPECT_EQ(defaults().stringForKey("second"), "also kept");
    EXPECT_EQ(defaults().stringForKey("userAccessToken"), "secret-token");
}

// Every change until the end of the main loop's turn goes out in one write, so a kill leaves the old file or
// the new one whole; reads see a change at once, synchronize() and an exit write what is outstanding.
TEST_F(UserDefaultsTest, ChangesOfOneTurnReachTheDiskAsOneWrite) {
    std::vector<PlistValue::Dictionary> writes;
    NSUserDefaults::setStorageForTesting({[&](const std::string& path, const std::string& bytes, mode_t mode) {
                                              writes.push_back(*PlistValue::fromXMLData(bytes)->asDictionary());
                                              return NSFileManager::defaultManager().createFileAtPath(path, bytes,
                                                                                                      mode);
                                          },
                                          {}});
    defaults().setString("tok", "userAccessToken");
    defaults().setString("小明", "userName");
    defaults().removeObjectForKey("absent");
    EXPECT_EQ(defaults().stringForKey("userName"), "小明");
    EXPECT_TRUE(writes.empty());
    NSRunLoop::main().runPosted();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].keys(), (std::vector<std::string>{"userAccessToken", "userName"}));

    defaults().setString("", "userAccessToken");
    defaults().setString("", "userName");
    defaults().setString("", "userName");  // the same value again changes nothing
    EXPECT_TRUE(defaults().synchronize());
    EXPECT_EQ(writes.size(), 2u);
    NSRunLoop::main().runPosted();  // the turn's write finds nothing left to do
    EXPECT_EQ(writes.size(), 2u);

    defaults().setInteger(3, "launches");
    restart();  // as the app's exit
    NSUserDefaults::setStorageForTesting({});
    EXPECT_EQ(writes.size(), 3u);
    EXPECT_EQ(defaults().integerForKey("launches"), 3);
    EXPECT_EQ(defaults().stringForKey("userAccessToken"), "");
}

// On a full disk the file that cannot be brought up to date can still be removed (which needs no room);
// memory keeps every value and writes them at the next chance.
TEST_F(UserDefaultsTest, AStoredFileThatCannotBeUpdatedCanBeRemoved) {
    defaults().setString("tok", "userAccessToken");
    ASSERT_TRUE(defaults().synchronize());
    bool full = true;
    NSUserDefaults::setStorageForTesting({[&](const std::string& path, const std::string& bytes, mode_t mode) {
                                              return !full && NSFileManager::defaultManager().createFileAtPath(
                                                                  path, bytes, mode);
                                          },
                                          {}});
    CapturedLog log;
    defaults().removeObjectForKey("userAccessToken");
    defaults().setString("keep", "deviceId");
    EXPECT_FALSE(defaults().synchronize());
    EXPECT_TRUE(defaults().removeStoredFile());
    EXPECT_FALSE(NSFileManager::defaultManager().itemExistsAtPath(defaultsFile()));
    EXPECT_EQ(defaults().stringForKey("deviceId"), "keep");
    full = false;
    NSRunLoop::main().runPosted();
    EXPECT_TRUE(NSFileManager::defaultManager().regularFileExistsAtPath(defaultsFile()));
    EXPECT_NE(log.text().find("was removed"), std::string::npos) << log.text();

    NSUserDefaults::setStorageForTesting({{}, [](const std::string&) { return false; }});
    EXPECT_FALSE(defaults().removeStoredFile());
    NSUserDefaults::setStorageForTesting({});
    restart();
    EXPECT_EQ(defaults().stringForKey("userAccessToken"), std::nullopt);
    EXPECT_EQ(defaults().stringForKey("deviceId"), "keep");
}

// As the cache folders: a file in the folder's place would keep every sign-in from being stored.
TEST_F(UserDefaultsTest, AFileWhereThePreferencesFolderShouldBeIsMovedAside) {
    auto& files = NSFileManager::defaultManager();
    const std::string folder = testHome() + "/Library/Preferences";
    NSHomeDirectory();
    ASSERT_TRUE(files.removeItemAtPath(folder));
    ASSERT_TRUE(files.createFileAtPath(folder, "not a folder"));
    restart();
    CapturedLog log;
    defaults().setString("tok", "userAccessToken");
    EXPECT_TRUE(defaults().synchronize());
    restart();
    EXPECT_EQ(defaults().stringForKey("userAccessToken"), "tok");
    EXPECT_EQ(files.contentsAtPath(folder + ".damaged"), "not a folder");
    EXPECT_NE(log.text().find("moved aside to " + folder + ".damaged"), std::string::npos) << log.text();
}

TEST_F(UserDefaultsTest, FileIsPrivateAndWrittenWithoutLeftovers) {
    switchHome(testHome() + "/nested/home");
    for (int i = 0; i < 20; ++i) defaults().setInteger(i, "counter" + std::to_string(i % 3));
    EXPECT_TRUE(defaults().synchronize());
    const std::string file = defaults().filePath();
    EXPECT_EQ(file, testHome() + "/nested/home/Library/Preferences/com.carivo.app.plist");
    EXPECT_EQ(defaultsFilePermissions(file), 0600u);
    EXPECT_EQ(defaultsFilePermissions(testHome() + "/nested/home"), 0700u);
    EXPECT_EQ(
        NSFileManager::defaultManager().contentsOfDirectoryAtPath(testHome() + "/nested/home/Library/Preferences"),
        std::vector<std::string>{"com.carivo.app.plist"});
}

TEST_F(UserDefaultsTest, RestartPicksUpAChangedHome) {
    defaults().setString("in first home", "where");
    const std::string first = testHome();
    switchHome(first + "/second");
    EXPECT_EQ(defaults().stringForKey("where"), std::nullopt);
    defaults().setString("in second home", "where");
    switchHome(first);
    EXPECT_EQ(defaults().stringForKey("where"), "in first home");
}

TEST_F(UserDefaultsTest, ValueTheFileCannotCarryIsIgnored) {
    defaults().setString("good", "a");
    defaults().setString("bad\x01", "b");
    defaults().setString("also good", "c");
    EXPECT_EQ(defaults().objectForKey("b"), std::nullopt);
    restart();
    EXPECT_EQ(defaults().stringForKey("a"), "good");
    EXPECT_EQ(defaults().stringForKey("c"), "also good");
}

TEST_F(UserDefaultsTest, RegisteredFallbacksAreNotStored) {
    PlistValue::Dictionary fallbacks;
    fallbacks.set("pageSize", 20);
    defaults().registerDefaults(fallbacks);
    EXPECT_EQ(defaults().integerForKey("pageSize"), 20);
    defaults().setInteger(50, "pageSize");
    EXPECT_EQ(defaults().integerForKey("pageSize"), 50);
    defaults().removeObjectForKey("pageSize");
    EXPECT_EQ(defaults().integerForKey("pageSize"), 20);
    restart();
    EXPECT_EQ(defaults().objectForKey("pageSize"), std::nullopt);
}

TEST_F(UserDefaultsTest, ConcurrentWritersAndReadersKeepEveryValue) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < 10; ++i) {
                defaults().setInteger(i, "thread" + std::to_string(t));
                defaults().integerForKey("thread" + std::to_string((t + 1) % 4));
            }
        });
    for (auto& thread : threads) thread.join();
    restart();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(defaults().integerForKey("thread" + std::to_string(t)), 9);
    EXPECT_EQ(preferencesFolder(), std::vector<std::string>{"com.carivo.app.plist"});
}
