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

// Appending to a file with another name elsewhere would write outside the home.
bool hasNoOtherName(const struct stat& status) { return status.st_nlink == 1; }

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

bool DebugLogFile::open(const std::string& path) {
    path_ = path;
    NSFileManager::defaultManager().createDirectoryAtPath(stringByDeletingLastPathComponent(path), true);
    std::string movedAside;
    // Anything but the app's own regular file is moved aside once; the new file's first line says so.
    const int fd =
        openRegularFileMovingAsideWhatIsInTheWay(path, O_WRONLY | O_APPEND | O_CREAT, kLogFileMode, "debug log",
                                                 hasNoOtherName, [&](const std::string& what) { movedAside = what; });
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
