#include "HomeLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DamagedFile.h"
#include "NSPathUtilities.h"

namespace {

constexpr mode_t kLockFileMode = 0600;

struct Opened {
    int descriptor = -1;  // -1 when not opened
    int error = 0;
    bool wrongKind = false;  // something other than a regular file is in the way
};

Opened openRegularFile(const std::string& path) {
    const int descriptor =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, kLockFileMode);
    if (descriptor < 0) {
        const int error = errno;
        // A link (not followed), a folder, a socket.
        return {-1, error, error == ELOOP || error == EISDIR || error == ENXIO};
    }
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) return {descriptor};
    ::close(descriptor);  // a pipe or a device
    return {-1, EINVAL, true};
}

}  // namespace

HomeLock::HomeLock(const std::string& home) : path_(stringByAppendingPathComponent(home, kFileName)) {
    descriptor_ = openLockFile();
    if (descriptor_ < 0) return;
    if (::flock(descriptor_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::Held;
        return;
    }
    if (errno == EWOULDBLOCK)
        state_ = State::InUse;
    else
        errorNumber_ = errno;
    ::close(descriptor_);
    descriptor_ = -1;
}

HomeLock::~HomeLock() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

int HomeLock::openLockFile() {
    Opened opened = openRegularFile(path_);
    if (opened.wrongKind && moveDamagedFileAside(path_, "home lock file")) opened = openRegularFile(path_);
    errorNumber_ = opened.error;
    return opened.descriptor;
}
