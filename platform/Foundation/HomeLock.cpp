/*
 * Tries once, without blocking, to take an exclusive flock on the home's lock file, and records
 * whether the lock is held, in use elsewhere, or failed with an errno. Only a held lock keeps its
 * descriptor open until destruction.
 */
#include "HomeLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "DamagedFile.h"
#include "NSPathUtilities.h"

namespace {

constexpr mode_t kLockFileMode = 0600;

}  // namespace

HomeLock::HomeLock(const std::string& home) : path_(stringByAppendingPathComponent(home, kFileName)) {
    descriptor_ = openLockFile();
    if (descriptor_ < 0) return;
    if (::flock(descriptor_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::Held;
        return;
    }
    // Only EWOULDBLOCK means another holder; any other error keeps the Failed state.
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
    const int descriptor =
        openRegularFileMovingAsideWhatIsInTheWay(path_, O_RDWR | O_CREAT, kLockFileMode, "home lock file");
    if (descriptor < 0) errorNumber_ = errno;
    return descriptor;
}
