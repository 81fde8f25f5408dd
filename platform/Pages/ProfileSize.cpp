/*
 * Measures the disk blocks used under a folder tree and tells whether it needs measuring again.
 * measure() walks the tree depth first with an explicit stack, adding each entry's blocks and
 * placing an inotify watch on each folder it visits. changed() drains the inotify descriptor
 * without parsing the events, since any event sets the shared changed_ flag, which only measure()
 * clears. Without an inotify descriptor, changed() compares the monotonic clock with lastMeasure_
 * instead.
 */
#include "ProfileSize.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "MonotonicClock.h"

namespace {

// IN_ONLYDIR and IN_DONT_FOLLOW make a watch fail rather than attach to a non-folder or follow a
// symlink; IN_EXCL_UNLINK drops events from files already unlinked.
constexpr uint32_t kChanges = IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE |
                              IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;
// Folders deeper than this are measured but not watched (the watch then falls back to measuring each time).
constexpr int kDeepestWatched = 24;

}  // namespace

ProfileSize::ProfileSize(std::string folder)
    : folder_(std::move(folder)), events_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

bool ProfileSize::changed() {
    // lastMeasure_ starts at minus kUnwatchedGap, so for any clock reading of zero or more the
    // first call returns true.
    if (!events_.valid()) return monotonicSeconds() - lastMeasure_ >= kUnwatchedGap;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        // Loops until the non-blocking queue is empty (EAGAIN) or another error occurs; the events
        // are thrown away, since which file changed does not matter.
        const ssize_t length = read(events_.get(), buffer, sizeof buffer);
        if (length > 0) {
            changed_ = true;
            continue;
        }
        if (length < 0 && errno == EINTR) continue;
        break;
    }
    return changed_;
}

double ProfileSize::measure() {
    // Cleared before the walk, so a change during the walk sets it again and the next changed()
    // asks for another measure.
    changed_ = false;
    lastMeasure_ = monotonicSeconds();
    struct Folder {
        std::string path;
        int depth;
    };
    struct stat own {};
    if (lstat(folder_.c_str(), &own) != 0 || !S_ISDIR(own.st_mode)) return 0;
    double bytes = 0;
    std::vector<Folder> pending{{folder_, 0}};
    while (!pending.empty()) {
        const Folder current = std::move(pending.back());
        pending.pop_back();
        // Adding the watch again on each visit picks up folders made since the last walk; a folder
        // that cannot be watched cannot report its changes, so changed_ stays true and forces
        // measuring each time.
        if (events_.valid() &&
            (current.depth > kDeepestWatched || inotify_add_watch(events_.get(), current.path.c_str(), kChanges) < 0))
            changed_ = true;
        DIR* folder = opendir(current.path.c_str());
        if (folder == nullptr) continue;
        while (dirent* entry = readdir(folder)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
            struct stat status {};
            // Relative to the open folder and not following links, so a symlink counts its own
            // blocks, not its target's; entries that vanished meanwhile are skipped.
            if (fstatat(dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
            // st_blocks is in 512-byte units whatever the file system's block size: a one-byte
            // file on a 4 KiB-block file system has 8 blocks, counted as 4096 bytes.
            bytes += static_cast<double>(status.st_blocks) * 512;
            // Only folders on the root's device are walked, so a mount point inside the profile
            // counts itself but not what is mounted there.
            if (S_ISDIR(status.st_mode) && status.st_dev == own.st_dev)
                pending.push_back({current.path + "/" + entry->d_name, current.depth + 1});
        }
        closedir(folder);
    }
    return bytes;
}
