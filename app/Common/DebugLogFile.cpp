#include "Common/DebugLogFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Foundation/DamagedFile.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSPathUtilities.h"

namespace {

constexpr mode_t kLogFileMode = 0600;

// Appending through a link, or to a file with another name elsewhere, would write outside the home.
bool isOwnRegularFile(const struct stat& status) { return S_ISREG(status.st_mode) && status.st_nlink == 1; }

// What open() says of a path that holds something other than a file to append to: a link (ELOOP), a
// FIFO with no reader or a device (ENXIO), a folder (EISDIR).
bool isNotAFile(int error) { return error == ELOOP || error == ENXIO || error == EISDIR; }

}  // namespace

DebugLogFile::~DebugLogFile() { close(); }

bool DebugLogFile::append(const std::string& path, const std::string& line) {
    if (!openIfNeeded(path)) return false;
    if (size_ > 0 && size_ + line.size() + 1 > maximumBytes_) {
        turnOver();
        if (!file_) return false;
    }
    write(line);
    return true;
}

void DebugLogFile::flush() {
    if (file_) std::fflush(file_);
}

void DebugLogFile::write(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    size_ += line.size() + 1;
}

bool DebugLogFile::openIfNeeded(const std::string& path) {
    if (file_ && path == path_) return true;
    close();
    if (!open(path)) return false;
    if (size_ > maximumBytes_) turnOver();
    return file_ != nullptr;
}

// Non-blocking and without following a link at the last step; anything that is not the app's own
// regular file is moved aside once and the open tried again.
int DebugLogFile::openOwnFile(const std::string& path, std::string& movedAside) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW,
                        kLogFileMode);
        struct stat status {};
        if (fd >= 0 && ::fstat(fd, &status) == 0 && isOwnRegularFile(status)) return fd;
        const int error = fd >= 0 ? EINVAL : errno;
        if (fd >= 0) ::close(fd);
        if (fd < 0 && !isNotAFile(error)) {
            errno = error;
            return -1;
        }
        if (attempt == 0 &&
            !moveDamagedFileAside(path, "debug log", [&](const std::string& what) { movedAside = what; }))
            break;
    }
    errno = EINVAL;
    return -1;
}

bool DebugLogFile::open(const std::string& path) {
    path_ = path;
    NSFileManager::defaultManager().createDirectoryAtPath(stringByDeletingLastPathComponent(path), true);
    std::string movedAside;
    const int fd = openOwnFile(path, movedAside);
    FILE* opened = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
    if (!opened) {
        if (fd >= 0) ::close(fd);
        if (!openFailureReported_) {
            std::fprintf(stderr, "The debug log %s cannot be opened (%s); debug lines are not kept.%s%s\n",
                         path.c_str(), std::strerror(errno), movedAside.empty() ? "" : " ", movedAside.c_str());
            openFailureReported_ = true;
        }
        return false;
    }
    struct stat status {};
    ::fstat(fd, &status);
    ::fchmod(fd, kLogFileMode);
    std::setvbuf(opened, nullptr, _IOFBF, 1 << 16);
    file_ = opened;
    size_ = static_cast<uint64_t>(status.st_size);
    dropOversizedPrevious();
    if (!movedAside.empty()) write(movedAside);
    return true;
}

// A previous file over the cap (one kept before the cap held for it too) or not a regular file is dropped.
void DebugLogFile::dropOversizedPrevious() {
    const std::string previous = previousPath(path_);
    struct stat status {};
    if (::lstat(previous.c_str(), &status) != 0) return;
    if (!S_ISREG(status.st_mode) || static_cast<uint64_t>(status.st_size) > maximumBytes_) ::unlink(previous.c_str());
}

void DebugLogFile::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    size_ = 0;
}

// A file over the cap itself is dropped rather than kept as the previous one.
void DebugLogFile::turnOver() {
    const std::string path = path_;
    const bool oversized = size_ > maximumBytes_;
    close();
    // A file that cannot be turned over is started afresh rather than let grow.
    if (oversized || std::rename(path.c_str(), previousPath(path).c_str()) != 0) ::unlink(path.c_str());
    open(path);
}
