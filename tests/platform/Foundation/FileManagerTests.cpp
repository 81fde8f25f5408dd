/*
 * Tests NSFileManager and the home-folder functions inside the temporary home CarivoTestCase
 * provides. They cover how the home is chosen from the environment and created private, atomic
 * writes, reads with a size limit, refusing to open anything but regular files, cleaning up
 * leftover temporary files at start, removal that doesn't follow links, and the rules for move and
 * copy. ScopedEnvironment, OpenWatch (inotify) and makeSocket prepare the situations. Each fixture
 * test first calls NSHomeDirectory so that Documents and the Library folders exist.
 */
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include "Foundation/DamagedFile.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSPathUtilities.h"
#include "support/TestHome.h"

namespace {

mode_t permissionsOf(const std::string& path) {
    struct stat info {};
    // lstat reports a link's own mode, not its target's; a missing path gives 0.
    if (::lstat(path.c_str(), &info) != 0) return 0;
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type bits.
    return info.st_mode & 07777;
}

bool isDirectory(const std::string& path) {
    bool directory = false;
    // The out flag says whether the item is a folder; a missing path gives false.
    return NSFileManager::defaultManager().fileExistsAtPath(path, &directory) && directory;
}

// Sets or clears an environment variable for the life of the object.
class ScopedEnvironment {
public:
    // The old value is saved before the change, and a nullopt value unsets the variable.
    ScopedEnvironment(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // name_ points at the caller's string, so it must outlive this object; the tests pass
    // literals.
    ~ScopedEnvironment() {
        if (previous_)
            setenv(name_, previous_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> previous_;
};

// Tells whether the item at a path (a link's target for a link) was opened since the watch began.
class OpenWatch {
public:
    // Non-blocking, so opened() returns at once; IN_OPEN queues an event each time the watched
    // item is opened.
    explicit OpenWatch(const std::string& path) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        ::inotify_add_watch(fd_, path.c_str(), IN_OPEN);
    }
    ~OpenWatch() { ::close(fd_); }
    bool opened() const {
        alignas(inotify_event) char events[4096];
        // With no event queued, a read on a non-blocking inotify descriptor returns −1, so a
        // positive count means at least one open.
        return ::read(fd_, events, sizeof events) > 0;
    }

private:
    int fd_;
};

bool makeSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL, which the zeroed struct supplies.
    if (path.size() >= sizeof address.sun_path) return false;
    path.copy(address.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // bind creates the socket file on disk, and closing the descriptor leaves that file in place,
    // which is all the tests need.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

class FileManagerTest : public CarivoTestCase {
protected:
    void SetUp() override {
        // The base SetUp must run first so that NSHomeDirectory resolves to testHome().
        CarivoTestCase::SetUp();
        NSHomeDirectory();  // creates the home's folders
    }
    NSFileManager& files = NSFileManager::defaultManager();
    std::string path(const std::string& relative) const { return testHome() + "/" + relative; }
};

}  // namespace

TEST_F(FileManagerTest, HomeComesFromTheEnvironmentAndIsPrivate) {
    struct Case {
        std::optional<std::string> carivoHome, xdgDataHome, userHome;
        std::string expected;
    };
    // Order of precedence: CARIVO_HOME as given; otherwise XDG_DATA_HOME plus "carivo"; otherwise
    // HOME plus ".local/share/carivo".
    const Case cases[] = {
        {path("a/explicit"), path("xdg"), path("user"), path("a/explicit")},
        {std::nullopt, path("xdg"), path("user"), path("xdg/carivo")},
        {std::nullopt, std::nullopt, path("user"), path("user/.local/share/carivo")},
    };
    for (const auto& c : cases) {
        ScopedEnvironment carivo("CARIVO_HOME", c.carivoHome), xdg("XDG_DATA_HOME", c.xdgDataHome),
            home("HOME", c.userHome);
        // The home is cached, so each case resets it to make the new variables count.
        NSResetHomeDirectoryForTesting();
        EXPECT_EQ(NSHomeDirectory(), c.expected);
        EXPECT_EQ(permissionsOf(c.expected), 0700u) << c.expected;
        for (const char* folder : {"Documents", "Library/Caches", "Library/Preferences"})
            EXPECT_TRUE(isDirectory(c.expected + "/" + folder)) << c.expected << " " << folder;
    }
    // Reset again, so that later tests don't keep the last case's home once the variables are
    // restored.
    NSResetHomeDirectoryForTesting();
}

TEST_F(FileManagerTest, HomeIsKeptUntilReset) {
    const std::string first = NSHomeDirectory();
    EXPECT_EQ(first, testHome());
    setenv("CARIVO_HOME", path("other").c_str(), 1);
    // Changing the variable without a reset shows the cached home.
    EXPECT_EQ(NSHomeDirectory(), first);
    NSResetHomeDirectoryForTesting();
    EXPECT_EQ(NSHomeDirectory(), path("other"));
    EXPECT_EQ(NSDocumentDirectory(), path("other/Documents"));
    EXPECT_EQ(NSCachesDirectory(), path("other/Library/Caches"));
    EXPECT_EQ(NSTemporaryDirectory(), path("other/tmp/"));
}

TEST_F(FileManagerTest, FolderIsCreatedAgainAfterItWasRemoved) {
    const std::string caches = NSCachesDirectory();
    ASSERT_TRUE(files.removeItemAtPath(caches));
    EXPECT_FALSE(files.fileExistsAtPath(caches));
    // Asking for the caches folder creates it again.
    EXPECT_EQ(NSCachesDirectory(), caches);
    EXPECT_TRUE(isDirectory(caches));
}

TEST(PathComponents, AppendAndSplit) {
    struct Case {
        const char *base, *component, *joined;
    };
    // Repeated slashes collapse, the component's own slashes are trimmed, an empty base gives the
    // component alone, and an empty component leaves the base.
    const Case cases[] = {
        {"/a", "b", "/a/b"}, {"/a/", "b", "/a/b"}, {"/a", "/b/", "/a/b"},           {"/", "b", "/b"},
        {"", "b", "b"},      {"/a", "", "/a"},     {"a//", "b/c.txt", "a/b/c.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(stringByAppendingPathComponent(c.base, c.component), c.joined) << c.base;
    EXPECT_EQ(lastPathComponent("/a/b/c.pdf"), "c.pdf");
    EXPECT_EQ(lastPathComponent("/a/b/"), "b");
    EXPECT_EQ(stringByDeletingLastPathComponent("/a/b/c.pdf"), "/a/b");
    EXPECT_EQ(stringByDeletingLastPathComponent("/a"), "/");
    EXPECT_EQ(pathExtension("/a/report.final.PDF"), "PDF");
    // A leading dot is not an extension, and a dot in a folder name doesn't count.
    EXPECT_EQ(pathExtension("/a/.hidden"), "");
    EXPECT_EQ(pathExtension("/a.b/file"), "");
}

TEST_F(FileManagerTest, AtomicWriteReplacesWholeFileWithExactModeAndLeavesNoTemporaryFile) {
    const std::string folder = path("Documents");
    const std::string file = folder + "/通知.txt";
    // A 0077 umask would strip the group and other bits, so 0644 surviving shows the mode is
    // applied explicitly.
    const mode_t previousMask = ::umask(0077);
    EXPECT_TRUE(files.createFileAtPath(file, "first version, longer than the second", 0644));
    ::umask(previousMask);
    EXPECT_EQ(permissionsOf(file), 0644u);  // the mode given, whatever the umask
    // Nine bytes with an embedded NUL, shorter than the first version, so a truncated leftover
    // would show.
    EXPECT_TRUE(files.createFileAtPath(file, std::string("two\0bytes", 9), 0600));
    EXPECT_EQ(files.contentsAtPath(file), std::string("two\0bytes", 9));
    EXPECT_EQ(permissionsOf(file), 0600u);
    EXPECT_EQ(files.fileSizeAtPath(file), 9u);
    // Only the file itself is listed, so no temporary file was left.
    EXPECT_EQ(files.contentsOfDirectoryAtPath(folder), std::vector<std::string>{"通知.txt"});
}

TEST_F(FileManagerTest, FailedWriteLeavesNothingBehind) {
    const std::string folder = path("Documents");
    ASSERT_TRUE(files.createDirectoryAtPath(folder + "/taken", false));
    EXPECT_FALSE(files.createFileAtPath(folder + "/taken", "x"));         // a folder is in the way
    EXPECT_FALSE(files.createFileAtPath(folder + "/missing/file", "x"));  // no such folder
    EXPECT_FALSE(files.createFileAtPath(folder + "/", "x"));
    // Failed writes left nothing behind in the folder.
    EXPECT_EQ(files.contentsOfDirectoryAtPath(folder), std::vector<std::string>{"taken"});
    EXPECT_TRUE(isDirectory(folder + "/taken"));
}

TEST_F(FileManagerTest, ReadingHonoursTheSizeLimitAndOnlyReadsFiles) {
    const std::string file = path("Documents/blob");
    ASSERT_TRUE(files.createFileAtPath(file, std::string(1000, 'x')));
    // The limit is inclusive: a file of exactly the limit is read, and one byte over gives
    // nullopt.
    EXPECT_EQ(files.contentsAtPath(file, 1000)->size(), 1000u);
    EXPECT_EQ(files.contentsAtPath(file, 999), std::nullopt);
    EXPECT_EQ(files.contentsAtPath(path("Documents")), std::nullopt);
    EXPECT_EQ(files.contentsAtPath(path("nothing")), std::nullopt);
    EXPECT_EQ(files.fileSizeAtPath(path("Documents")), std::nullopt);
    // Neither waits on a FIFO nor follows a link at the last step.
    ASSERT_EQ(::mkfifo(path("Documents/fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink(file.c_str(), path("Documents/link").c_str()), 0);
    EXPECT_EQ(files.contentsAtPath(path("Documents/fifo")), std::nullopt);
    EXPECT_EQ(files.contentsAtPath(path("Documents/link")), std::nullopt);
}

// Opening a device can act in its driver, and opening a FIFO can wait: what is not a regular file is only
// looked at, never opened, and is moved aside where a stored file is expected.
TEST_F(FileManagerTest, WhatIsNotARegularFileAtAStoredPathIsNeverOpened) {
    // This file is what the "link" case points to.
    const std::string file = path("Documents/file");
    ASSERT_TRUE(files.createFileAtPath(file, "bytes"));
    struct Case {
        const char* label;
        bool (*make)(const std::string& path, const std::string& file);
        bool regular;
    };
    const Case cases[] = {
        {"FIFO", [](const std::string& p, const std::string&) { return ::mkfifo(p.c_str(), 0600) == 0; }, false},
        {"device",
         [](const std::string& p, const std::string&) {
             // Making a character device usually needs privilege; the EPERM case below skips it.
             return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
         },
         false},
        {"socket", [](const std::string& p, const std::string&) { return makeSocket(p); }, false},
        {"link", [](const std::string& p, const std::string& f) { return ::symlink(f.c_str(), p.c_str()) == 0; },
         false},
        {"folder", [](const std::string& p, const std::string&) { return ::mkdir(p.c_str(), 0700) == 0; }, false},
        {"regular file",
         [](const std::string& p, const std::string&) {
             return NSFileManager::defaultManager().createFileAtPath(p, "bytes");
         },
         true},
    };
    const std::string stored = path("Documents/stored");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears the previous case's item and any copy of it that was moved aside.
        files.removeItemAtPath(stored);
        files.removeItemAtPath(stored + ".damaged");
        if (!c.make(stored, file)) {
            EXPECT_EQ(errno, EPERM) << "only a device may need a privilege to make";
            continue;
        }
        // The watch starts before either call, so an open by either of them is seen; for a link,
        // inotify watches the target file.
        const OpenWatch watch(stored);
        bool notAFile = false;
        // Anything but a regular file gives −1 and sets notAFile, and that includes a link.
        const int fd = files.openRegularFile(stored, O_RDWR | O_CREAT, 0600, &notAFile);
        EXPECT_EQ(fd >= 0, c.regular);
        EXPECT_EQ(notAFile, !c.regular);
        if (fd >= 0) ::close(fd);
        EXPECT_EQ(files.contentsAtPath(stored).has_value(), c.regular);
        // For anything not regular, the item is expected to be renamed to ".damaged" and a fresh
        // regular file created in its place.
        const int own = openRegularFileMovingAsideWhatIsInTheWay(stored, O_RDWR | O_CREAT, 0600, "stored file");
        EXPECT_GE(own, 0);
        ::close(own);
        // Only the regular case may register an open, so neither the FIFO nor the device nor the
        // link's target was touched.
        EXPECT_EQ(watch.opened(), c.regular);
        EXPECT_EQ(files.itemExistsAtPath(stored + ".damaged"), !c.regular);
        EXPECT_TRUE(files.regularFileExistsAtPath(stored));
    }
}

// A kill during a write leaves its temporary file; the next start removes those, and only those whose
// writer is gone (a live writer holds its file locked).
TEST_F(FileManagerTest, TemporaryFilesOfUnfinishedWritesAreRemovedAtStart) {
    // Leftovers: a name with a leading dot, then ".tmp-" and a six-character suffix.
    const std::string leftovers[] = {"Library/Preferences/.com.carivo.app.plist.tmp-a1B2c3",
                                     "Library/Caches/dataCache/.0cc175b9c0f1b6a831c399e269772661.tmp-XyZ789"};
    // Kept: a normal file, a seven-character suffix, a name without the leading dot, and a file
    // held locked.
    const std::string kept[] = {"Library/Preferences/com.carivo.app.plist", "Documents/.notes.tmp-1234567",
                                "Documents/notes.tmp-123456", "Documents/.being-written.tmp-Qq1Qq1"};
    ASSERT_TRUE(files.createDirectoryAtPath(path("Library/Caches/dataCache"), true));
    for (const auto& name : leftovers) ASSERT_TRUE(files.createFileAtPath(path(name), "half", 0600));
    for (const auto& name : kept) ASSERT_TRUE(files.createFileAtPath(path(name), "whole", 0600));
    const int writer = ::open(path(kept[3]).c_str(), O_RDONLY | O_CLOEXEC);
    // An exclusive flock makes this file look like a live writer's; a read-only descriptor is
    // enough.
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);

    // switchHome stands for a restart, and the call to NSHomeDirectory that follows runs the
    // cleanup.
    switchHome(testHome());  // the next start
    NSHomeDirectory();
    for (const auto& name : leftovers) EXPECT_FALSE(files.itemExistsAtPath(path(name))) << name;
    for (const auto& name : kept) EXPECT_EQ(files.contentsAtPath(path(name)), "whole") << name;
    ::close(writer);
}

TEST_F(FileManagerTest, RemovingAFolderDoesNotFollowLinksOutOfIt) {
    const std::string outside = path("outside");
    ASSERT_TRUE(files.createDirectoryAtPath(outside, false));
    ASSERT_TRUE(files.createFileAtPath(outside + "/keep.txt", "precious"));
    const std::string cache = path("Library/Caches/images");
    ASSERT_TRUE(files.createDirectoryAtPath(cache + "/deep/er", true));
    ASSERT_TRUE(files.createFileAtPath(cache + "/deep/a.png", "png"));
    ASSERT_EQ(::symlink(outside.c_str(), (cache + "/deep/link").c_str()), 0);
    ASSERT_EQ(::symlink((outside + "/keep.txt").c_str(), (cache + "/file-link").c_str()), 0);

    // Only "png" is counted, three bytes; both links add nothing.
    EXPECT_EQ(files.directorySizeAtPath(cache), 3u);  // links are not counted
    EXPECT_TRUE(files.removeItemAtPath(cache));
    EXPECT_FALSE(files.fileExistsAtPath(cache));
    // Removing the folder deleted the links themselves and left their targets untouched.
    EXPECT_EQ(files.contentsAtPath(outside + "/keep.txt"), "precious");
    // Removing something that is no longer there fails.
    EXPECT_FALSE(files.removeItemAtPath(cache));
}

TEST_F(FileManagerTest, MoveAndCopyRefuseAnExistingDestination) {
    const std::string a = path("Documents/a"), b = path("Documents/b"), c = path("Documents/c");
    ASSERT_TRUE(files.createFileAtPath(a, "A"));
    ASSERT_TRUE(files.createFileAtPath(b, "B"));
    // A failed move or copy leaves the destination's contents as they were.
    EXPECT_FALSE(files.moveItemAtPath(a, b));
    EXPECT_FALSE(files.copyItemAtPath(a, b));
    EXPECT_EQ(files.contentsAtPath(b), "B");

    EXPECT_TRUE(files.moveItemAtPath(a, c));
    EXPECT_FALSE(files.fileExistsAtPath(a));
    EXPECT_TRUE(files.copyItemAtPath(c, a));
    EXPECT_EQ(files.contentsAtPath(a), "A");
    EXPECT_EQ(files.contentsAtPath(c), "A");
    // replaceItemAtPath puts a's contents at b, even though b already exists.
    EXPECT_TRUE(files.replaceItemAtPath(b, a));
    EXPECT_EQ(files.contentsAtPath(b), "A");
    EXPECT_FALSE(files.moveItemAtPath(path("nothing"), path("else")));
}

TEST_F(FileManagerTest, CopiesFoldersRecursivelyAndListsThemSorted) {
    const std::string source = path("Documents/src");
    ASSERT_TRUE(files.createDirectoryAtPath(source + "/inner", true));
    ASSERT_TRUE(files.createFileAtPath(source + "/b.txt", "b"));
    ASSERT_TRUE(files.createFileAtPath(source + "/inner/a.txt", "a"));
    ASSERT_TRUE(files.copyItemAtPath(source, path("Documents/dst")));
    // Entries come back sorted by name, and folders are listed alongside files.
    EXPECT_EQ(files.contentsOfDirectoryAtPath(path("Documents/dst")), (std::vector<std::string>{"b.txt", "inner"}));
    EXPECT_EQ(files.contentsAtPath(path("Documents/dst/inner/a.txt")), "a");
    EXPECT_TRUE(files.contentsOfDirectoryAtPath(path("nothing")).empty());
    // Without intermediates, missing parent folders make the call fail.
    EXPECT_FALSE(files.createDirectoryAtPath(path("x/y/z"), false));
    EXPECT_TRUE(files.createDirectoryAtPath(path("x/y/z"), true));
}
