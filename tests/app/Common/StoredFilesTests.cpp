/*
 * Puts a fifo, a symbolic link to a file outside the test home, or a character device where the
 * app keeps each of four files of its own, then runs the app's read and write of that file. For
 * every kind and place, the test expects the thing found to be renamed with a .damaged suffix and
 * keep its type. A regular file must take its place, a log line must name the move, and the file
 * outside must stay as it was.
 */
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "Common/ApplicationPaths.h"
#include "Common/CacheManager.h"
#include "Common/DebugLogFile.h"
#include "Common/ImageCache.h"
#include "Common/Logging.h"
#include "Foundation/NSDigest.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSPathUtilities.h"
#include "Foundation/NSUserDefaults.h"
#include "UIKit/UIColor.h"
#include "support/CapturedLog.h"
#include "support/TestHome.h"

namespace {

// What can stand where the app keeps a file of its own: opening it must not wait, reading or appending
// must not go through it, and it is moved aside as damaged.
enum class Kind { fifo, linkOutside, device };

struct Place {
    const char* name;
    std::function<std::string()> path;
    std::function<void()> read;   // what the app does with it at start
    std::function<void()> write;  // and later
    bool logsToItself;            // the log says so in the new file, not through NSLog
};

// lstat, unlike stat, reports a link as a link, not as the file it points to; 0 means nothing is
// there.
mode_t typeAt(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? (status.st_mode & S_IFMT) : 0;
}

class StoredFilesTest : public CarivoTestCase {
protected:
    // Beside the test home rather than inside it, so it stands for a file the app does not own.
    std::string outside() const { return testHome() + "-outside.txt"; }
    void TearDown() override {
        ::unlink(outside().c_str());
        CarivoTestCase::TearDown();
    }

    // The parent directory is made first. Each creation fails if the path already exists, which is
    // why the loop removes it before calling put.
    void put(Kind kind, const std::string& path) {
        NSFileManager::defaultManager().createDirectoryAtPath(stringByDeletingLastPathComponent(path), true);
        switch (kind) {
            case Kind::fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
            case Kind::linkOutside: ASSERT_EQ(::symlink(outside().c_str(), path.c_str()), 0); break;
            case Kind::device: ASSERT_EQ(::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0); break;
        }
    }
};

const char* const kOutsideText = "a file of someone else's\n";

TEST_F(StoredFilesTest, ASpecialFileOrALinkInPlaceOfAStoredFileIsMovedAsideWithoutBeingOpened) {
    const std::string pictureAddress = "http://127.0.0.1/p.png";
    const Place places[] = {
        {"preferences", [] { return NSPreferencesDirectory() + "/com.carivo.app.plist"; },
         [] { NSUserDefaults::standardUserDefaults().stringForKey("userAccessToken"); },
         [] {
             NSUserDefaults::standardUserDefaults().setString("tok", "userAccessToken");
             NSUserDefaults::standardUserDefaults().synchronize();
         },
         false},
        {"cached page", [] { return NSCachesDirectory() + "/dataCache/" + md5Hex("page"); },
         [] { CacheManager::defaultCacheManager()->dataFromFileId("page"); },
         [] { CacheManager::defaultCacheManager()->saveData(ArchiveValue::fromJSON(JSON::object()), "page"); }, false},
        {"cached picture", [&] { return *ApplicationPaths::imageCachePath(pictureAddress); },
         [&] { ImageCache::loadImageFromLocalCache(pictureAddress); },
         [&] { ImageCache::save(ImageCache::imageWithColor(UIColor::whiteColor()), pictureAddress); }, false},
        {"log", [] { return debugLogPath(); },
         [] {
             DebugLogFile log;
             log.append(debugLogPath(), "a line");
         },
         [] {}, true},
    };
    auto& files = NSFileManager::defaultManager();
    for (Kind kind : {Kind::fifo, Kind::linkOutside, Kind::device}) {
        for (const auto& place : places) {
            SCOPED_TRACE(std::string(place.name) + " " + std::to_string(static_cast<int>(kind)));
            // Rewritten with mode 0644 before each round, so the checks below show whether that
            // round changed its text or its mode.
            ASSERT_TRUE(files.createFileAtPath(outside(), kOutsideText, 0644));
            switchHome(testHome());  // a new start
            const std::string path = place.path();
            files.removeItemAtPath(path);
            put(kind, path);
            // Kept to check that what was moved aside is still the same kind of file.
            const mode_t kindType = typeAt(path);
            CapturedLog log;

            place.read();
            place.write();
            // The special file keeps its type under the new name, and a regular file now stands at
            // the old path.
            EXPECT_EQ(typeAt(path + ".damaged"), kindType);
            EXPECT_EQ(typeAt(path), static_cast<mode_t>(S_IFREG));
            // The log reports the move inside the new log file. The other places report it through
            // NSLog, which CapturedLog collects.
            const std::string said = place.logsToItself ? files.contentsAtPath(path).value_or("") : log.text();
            EXPECT_NE(said.find("moved aside to " + path + ".damaged"), std::string::npos) << said;
            // The outside file's text and mode bits are unchanged, so nothing was written through
            // the link.
            EXPECT_EQ(files.contentsAtPath(outside()), kOutsideText);
            struct stat status {};
            ASSERT_EQ(::stat(outside().c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 07777, 0644u);
            // Removed so the next round starts without a leftover.
            files.removeItemAtPath(path + ".damaged");
        }
    }
}

}  // namespace
