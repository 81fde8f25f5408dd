/*
 * Starts a page process and cleans up the private folders that page processes leave behind.
 * start() joins a socket pair, a list of arguments and the environment copied at construction into
 * one posix_spawn call. The child gets its end of the channel as descriptor 3, its own process
 * group, and a pidfd the caller can watch. Folder cleanup matches names under TMPDIR (or /tmp)
 * against the prefix built by profilePrefixOf.
 */
#include "PageLaunch.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "UIScreen.h"

extern char** environ;

namespace {

// The channel's descriptor in the page process.
constexpr int kChildChannelFd = 3;

// Each pointer aims into a string's own buffer, so the strings must outlive the array; the
// trailing nullptr ends an argv or envp list.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (std::string& string : strings) pointers.push_back(string.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

// A relative TMPDIR is ignored. With TMPDIR unset, pid 42 gives "/tmp/carivo-pages-42-".
std::string PageLaunch::profilePrefixOf(pid_t pid) {
    const char* folder = getenv("TMPDIR");
    return std::string(folder != nullptr && *folder == '/' ? folder : "/tmp") + "/carivo-pages-" + std::to_string(pid) +
           "-";
}

void PageLaunch::removeProfilesOf(pid_t pid) {
    const std::filesystem::path prefix = profilePrefixOf(pid);
    const std::string start = prefix.filename().string();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(prefix.parent_path(), error)) {
        if (entry.path().filename().string().rfind(start, 0) != 0) continue;
        struct stat owner {};
        // lstat does not follow links, so a symlink fails S_ISDIR and is skipped; folders owned by
        // another user are left alone.
        if (lstat(entry.path().c_str(), &owner) != 0 || !S_ISDIR(owner.st_mode) || owner.st_uid != geteuid()) continue;
        std::filesystem::remove_all(entry.path(), error);
    }
}

void PageLaunch::removeProfilesOfEndedProcesses() {
    const std::filesystem::path prefix = profilePrefixOf(0);
    // The prefix for pid 0 ends in "0-"; dropping those two characters leaves "carivo-pages-",
    // which any pid can follow.
    const std::string start = prefix.filename().string().substr(0, prefix.filename().string().size() - 2);
    std::vector<pid_t> ended;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(prefix.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(start, 0) != 0) continue;
        const char* digits = name.c_str() + start.size();
        char* end = nullptr;
        errno = 0;
        const long pid = std::strtol(digits, &end, 10);
        // The name must have digits, then '-', and fit in a pid: "carivo-pages-123-x" gives 123.
        if (end == digits || *end != '-' || errno != 0 || pid <= 0 || pid > INT_MAX) continue;
        // Signal 0 only probes whether the process exists. EPERM means it exists under another
        // user, so only ESRCH counts as ended.
        if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ended.push_back(static_cast<pid_t>(pid));
    }
    // Removal waits until the listing is done, so the directory is not changed while it is being
    // iterated.
    for (pid_t pid : ended) removeProfilesOf(pid);
}

PageLaunch::PageLaunch(std::string program, bool web)
    : program_(std::move(program)), web_(web), scale_(UIScreen::mainScreen()->nativeScale()) {
    for (char** variable = environ; *variable != nullptr; ++variable) environment_.emplace_back(*variable);
}

PageLaunch::Started PageLaunch::start() {
    Started started;
    int fds[2];
    // With SOCK_CLOEXEC neither end leaks into other children; dup2 gives the child a copy without
    // that flag.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        started.failure = "no channel";
        return started;
    }
    UniqueFd ours(fds[0]), theirs(fds[1]);
    fcntl(ours.get(), F_SETFL, fcntl(ours.get(), F_GETFL) | O_NONBLOCK);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs.get(), kChildChannelFd);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Closes every descriptor above the channel; standard error stays the app's.
    posix_spawn_file_actions_addclosefrom_np(&actions, kChildChannelFd + 1);
    std::vector<std::string> arguments = {program_, "--channel", std::to_string(kChildChannelFd), "--parent",
                                          std::to_string(getpid())};
    if (web_) {
        arguments.emplace_back("--web");
        arguments.emplace_back("--scale");
        arguments.emplace_back(std::to_string(scale_));
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    // The temporary pointer arrays live until the end of this full expression, so they stay valid
    // through the call.
    const int failed = posix_spawn(&started.pid, program_.c_str(), &actions, &attributes, pointersTo(arguments).data(),
                                   pointersTo(environment_).data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns its error number instead of setting errno.
    if (failed != 0) {
        started.pid = -1;
        started.failure = "not started";
        return started;
    }
    started.processFd.reset(static_cast<int>(syscall(SYS_pidfd_open, started.pid, 0)));
    started.channel = std::move(ours);
    return started;
}
