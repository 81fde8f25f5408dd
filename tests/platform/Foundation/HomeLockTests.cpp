/*
 * Checks HomeLock, which lets one process at a time hold a home directory through a lock file,
 * using real child processes. forkHolder forks a child that takes the lock and reports one byte
 * back over a pipe. KilledChild makes sure each child is SIGKILLed and reaped even when an
 * assertion ends a test early. The tests show that the hold ends with its holder, even a killed
 * one, and that a program spawned while the lock is held does not keep it. They also show that
 * anything other than a regular file at the lock path is renamed aside.
 */
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Foundation/HomeLock.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSPathUtilities.h"
#include "support/TestHome.h"

// posix_spawnp is handed the current environment through this global.
extern char** environ;

namespace {

// A child process, killed and reaped when the object ends (also when a test stops early).
class KilledChild {
public:
    explicit KilledChild(pid_t pid) : pid_(pid) {}
    ~KilledChild() { killAndReap(); }
    KilledChild(const KilledChild&) = delete;
    KilledChild& operator=(const KilledChild&) = delete;

    void killAndReap() {
        // A pid of zero or below means there is no child: the fork failed or the child was already
        // reaped. kill with 0 or -1 would signal a process group or every process, so the call is
        // skipped.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        // Marks the child as gone so the destructor doesn't kill and wait for it a second time.
        pid_ = -1;
    }

private:
    pid_t pid_;
};

// Forks a process that takes the home's lock, reports with one byte whether it holds it ('y') and then
// waits to be killed. Returns that byte ('\0' when the child ended first).
char forkHolder(const std::string& home, std::unique_ptr<KilledChild>& child) {
    int ready[2];
    // Without a pipe there is no way to hear back from a child, so none is started.
    if (::pipe(ready) != 0) return '\0';
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        // The lock is taken inside the child process, so the result shows what a separate process
        // sees.
        const HomeLock lock(home);
        const char held = lock.state() == HomeLock::State::Held ? 'y' : 'n';
        // _exit skips the exit-time cleanup that this forked copy inherited from the test process.
        if (::write(ready[1], &held, 1) != 1) ::_exit(1);
        // Keeps holding the lock until the parent's SIGKILL arrives.
        for (;;) ::pause();
    }
    ::close(ready[1]);
    // Wrapped even when fork failed; killAndReap then sees the negative pid and does nothing.
    child = std::make_unique<KilledChild>(pid);
    char held = '\0';
    // The parent closed its own write end above. If the child ends before writing, read therefore
    // sees end of file and returns 0 instead of blocking.
    if (pid < 0 || ::read(ready[0], &held, 1) != 1) held = '\0';
    ::close(ready[0]);
    return held;
}

class HomeLockTest : public CarivoTestCase {};

TEST_F(HomeLockTest, AHomeIsHeldByOneHolderUntilItEndsOrIsKilled) {
    const std::string home = NSHomeDirectory();
    std::unique_ptr<KilledChild> other;
    // Another process holds the lock, so this process is refused.
    ASSERT_EQ(forkHolder(home, other), 'y');
    EXPECT_EQ(HomeLock(home).state(), HomeLock::State::InUse);

    other->killAndReap();  // SIGKILL: nothing of the other process lets go of its own
    {
        const HomeLock first(home);
        // The killed holder never released anything itself, yet the home is free again.
        EXPECT_EQ(first.state(), HomeLock::State::Held);
        struct stat info {};
        // lstat rather than stat, so the mode checked belongs to the entry at the lock path
        // itself.
        ASSERT_EQ(::lstat(first.path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        // A second HomeLock in the same process as a holder is refused as well.
        EXPECT_EQ(HomeLock(home).state(), HomeLock::State::InUse);
        std::unique_ptr<KilledChild> second;
        // A process forked while `first` is held reports 'n'.
        EXPECT_EQ(forkHolder(home, second), 'n');
    }
    // first's destructor at the end of the block let go of the home.
    EXPECT_EQ(HomeLock(home).state(), HomeLock::State::Held);
}

TEST_F(HomeLockTest, AProgramStartedWhileTheHomeIsHeldDoesNotKeepIt) {
    const std::string home = NSHomeDirectory();
    auto lock = std::make_unique<HomeLock>(home);
    ASSERT_EQ(lock->state(), HomeLock::State::Held);
    char program[] = "sleep", duration[] = "600";
    char* argv[] = {program, duration, nullptr};
    pid_t pid = -1;
    // sleep plays a long-lived program that is started while the lock is held.
    ASSERT_EQ(::posix_spawnp(&pid, program, nullptr, nullptr, argv, environ), 0);
    const KilledChild browser(pid);  // as a browser the app opens outlives the app

    // Only the spawned program is still running. Had it kept the hold, the new lock below would
    // report InUse.
    lock.reset();
    EXPECT_EQ(HomeLock(home).state(), HomeLock::State::Held);
}

TEST_F(HomeLockTest, AnythingButAFileAtTheLockPathIsMovedAsideNeverFollowedOrWaitedOn) {
    const std::string home = NSHomeDirectory();
    const std::string path = stringByAppendingPathComponent(home, HomeLock::kFileName);
    const std::string outside = stringByAppendingPathComponent(home, "Documents/outside");
    auto& files = NSFileManager::defaultManager();
    // A file outside the lock path whose contents must survive whatever is placed at the lock
    // path.
    ASSERT_TRUE(files.createFileAtPath(outside, "kept", 0644));
    struct Case {
        const char* label;
        bool (*make)(const std::string& path, const std::string& outside);
    };
    const Case cases[] = {
        {"link to a file",
         [](const std::string& p, const std::string& o) { return ::symlink(o.c_str(), p.c_str()) == 0; }},
        {"dangling link",
         [](const std::string& p, const std::string& o) { return ::symlink((o + ".none").c_str(), p.c_str()) == 0; }},
        {"pipe", [](const std::string& p, const std::string&) { return ::mkfifo(p.c_str(), 0600) == 0; }},
        {"folder", [](const std::string& p, const std::string&) { return ::mkdir(p.c_str(), 0700) == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears what the previous case left at the lock path before the next entry is made.
        files.removeItemAtPath(path);
        ASSERT_TRUE(c.make(path, outside));
        // Each entry has to be renamed to the lock path plus ".damaged" and replaced by a regular
        // file. An ordinary open of a FIFO waits for a peer, and the links would lead any write
        // out of the lock path.
        const HomeLock lock(home);
        EXPECT_EQ(lock.state(), HomeLock::State::Held);
        struct stat info {};
        ASSERT_EQ(::lstat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(::lstat((path + ".damaged").c_str(), &info), 0);
        // Following either link would have rewritten `outside` or created `outside.none`.
        EXPECT_EQ(files.contentsAtPath(outside), "kept");
        EXPECT_FALSE(files.fileExistsAtPath(outside + ".none"));
    }
}

}  // namespace
