/*
 * Moves unreadable stored data aside to a .damaged name and then tries the folder creation or file
 * open again in its place. The open path relies on NSFileManager's openRegularFile to report,
 * through inTheWay, that a failure came from something other than a regular file, and a caller's
 * isOwn check adds a second way to stand in the way. Only such a failure leads to a move and one
 * more open; any other failure returns at once with its errno.
 */
#include "DamagedFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "NSFileManager.h"
#include "NSLog.h"

namespace {

constexpr const char* kDamagedSuffix = ".damaged";

// -1 with errno set when the path cannot be opened or holds something the caller does not take as its own
// file (EINVAL then); `inTheWay` tells which.
int openOwnRegularFile(const std::string& path, int flags, mode_t mode,
                       const std::function<bool(const struct stat&)>& isOwn, bool& inTheWay) {
    const int fd = NSFileManager::defaultManager().openRegularFile(path, flags, mode, &inTheWay);
    if (fd < 0) return -1;
    struct stat status {};
    // With no isOwn check any regular file is accepted; an fstat that fails counts as not the
    // caller's own.
    if (!isOwn || (::fstat(fd, &status) == 0 && isOwn(status))) return fd;
    ::close(fd);
    inTheWay = true;
    errno = EINVAL;
    return -1;
}

}  // namespace

std::optional<std::string> moveDamagedFileAside(const std::string& path, const std::string& what,
                                                const std::function<void(const std::string&)>& say) {
    const auto& tell = say ? say : NSLog;
    const std::string aside = path + kDamagedSuffix;
    std::error_code ignored;
    std::filesystem::remove_all(aside, ignored);  // an older damaged copy (a link there is removed, not followed)
    // If the rename fails, the message carries its errno and the data stays where it was.
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        tell("The " + what + " at " + path + " cannot be read, and it could not be moved aside (" +
             std::strerror(errno) + ").");
        return std::nullopt;
    }
    tell("The " + what + " at " + path + " cannot be read; it was moved aside to " + aside + ".");
    return aside;
}

bool createFolderMovingAsideWhatIsInTheWay(const std::string& path, const std::string& what) {
    struct stat info {};
    // lstat does not follow a link, so a link to a folder is not S_ISDIR here and is moved aside
    // like any other non-folder.
    if (::lstat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return true;
        if (!moveDamagedFileAside(path, what)) return false;
    }
    return NSFileManager::defaultManager().createDirectoryAtPath(path, true);
}

int openRegularFileMovingAsideWhatIsInTheWay(const std::string& path, int flags, mode_t mode, const std::string& what,
                                             const std::function<bool(const struct stat&)>& isOwn,
                                             const std::function<void(const std::string&)>& say) {
    bool inTheWay = false;
    int fd = openOwnRegularFile(path, flags, mode, isOwn, inTheWay);
    if (fd >= 0 || !inTheWay) return fd;
    // errno is kept across the move, whose logging may change it, so a failed move still reports
    // the open's own error.
    const int error = errno;
    // Only one retry is made: whatever the second open returns, failure included, goes back to the
    // caller as it is.
    if (moveDamagedFileAside(path, what, say)) return openOwnRegularFile(path, flags, mode, isOwn, inTheWay);
    errno = error;
    return -1;
}
