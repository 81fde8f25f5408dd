/*
 * Implements NSFileManager over POSIX calls and std::filesystem, with results rather than
 * exceptions for failure of the calls it makes. Writes go through createTemporaryFile, which makes
 * a locked .NAME.tmp-XXXXXX file beside the target; createFileAtPath fills it, syncs it and
 * renames it into place. removeLeftoverTemporaryFiles later deletes such files only when their
 * lock can be taken, that is, when no writer still holds them. openRegularFile looks at the path
 * without following it before opening and checks the descriptor again afterwards, and
 * contentsAtPath and the leftover clean-up open files through it. Folder walks use each entry's
 * own status, so links are never followed.
 */
#include "NSFileManager.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "NSPathUtilities.h"

namespace fs = std::filesystem;

namespace {

// The name is cut to its first 180 bytes before the dot, suffix and random part are added, so the
// longest temporary name is 1 + 180 + 5 + 6 = 192 bytes.
constexpr size_t kMaxTemporaryNameStem = 180;  // leaves room for the suffix within NAME_MAX
constexpr const char* kTemporarySuffix = ".tmp-";
constexpr size_t kTemporaryRandomLength = 6;  // mkostemp's XXXXXX

// ".NAME.tmp-XXXXXX", as createFileAtPath names its temporary files.
bool isTemporaryFileName(const std::string& name) {
    // suffixLength is 5 + 6 = 11; the name must also hold the leading dot and at least one name
    // character, so anything under 13 characters is refused.
    const size_t suffixLength = std::char_traits<char>::length(kTemporarySuffix) + kTemporaryRandomLength;
    if (name.size() < 2 + suffixLength || name[0] != '.') return false;
    // e.g. ".a.tmp-Ab3xQ9" has 13 characters, so the suffix starts at index 2 and the last six
    // must be letters or digits, as mkostemp puts there.
    const size_t suffixAt = name.size() - suffixLength;
    if (name.compare(suffixAt, std::char_traits<char>::length(kTemporarySuffix), kTemporarySuffix) != 0) return false;
    return std::all_of(name.end() - kTemporaryRandomLength, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// Removes the file unless its writer still holds it (a live writer keeps its lock until the rename).
bool removeIfAbandoned(const std::string& path) {
    // Opened through openRegularFile, so a link, FIFO or device that happens to have a matching
    // name is never opened; the lock below is taken on this descriptor.
    int fd = NSFileManager::defaultManager().openRegularFile(path, O_RDONLY);
    if (fd < 0) return false;
    // The lock is tried without waiting: while the writer's descriptor still holds its exclusive
    // lock this fails at once and the file is kept. unlink runs only once the lock is ours, which
    // happens when the writer's process is gone and its lock with it.
    bool removed = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}

// Something that open() would refuse as a file: a link (ELOOP), a FIFO without a reader, a socket or a
// device (ENXIO), a folder (EISDIR); met when something took the path's place after it was looked at.
bool isNotAFileError(int error) { return error == ELOOP || error == ENXIO || error == EISDIR; }

// Reports something other than a regular file the way a failed open would: sets the caller's flag
// when one is given, errno EINVAL, and -1.
int notAFile(bool* flag) {
    if (flag) *flag = true;
    errno = EINVAL;
    return -1;
}

// Every regular file anywhere below the folder; links are not followed, unreadable folders are skipped.
template <typename Visit>
void forEachRegularFileBelow(const std::string& folder, Visit visit) {
    std::error_code error;
    // skip_permission_denied lets the walk pass folders it cannot open; a missing folder sets
    // error at once so nothing is visited, and any other error stops the walk after the files
    // already visited.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
    for (; !error && it != end; it.increment(error)) {
        std::error_code statusError;
        // symlink_status looks at the entry itself, so a link to a file is not visited, and the
        // iterator does not descend through folder links without follow_directory_symlink.
        if (fs::is_regular_file(it->symlink_status(statusError))) visit(*it);
    }
}

// True also for a dangling link, since the link itself is looked at and not its target.
bool existsWithoutFollowing(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

bool writeAll(int fd, const std::string& bytes) {
    size_t written = 0;
    // write may take fewer bytes than asked; the loop resumes after the bytes already written and
    // retries a call interrupted by a signal.
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

// Syncs the folder's entry list so a completed rename is itself on disk; a failure to open or sync
// is ignored and does not change the caller's result.
void syncDirectory(const std::string& directory) {
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// When deleting the last component leaves nothing, the file is meant for the current folder, so
// "." is used for the temporary file and the folder sync.
std::string folderOf(const std::string& path) {
    std::string folder = stringByDeletingLastPathComponent(path);
    return folder.empty() ? "." : folder;
}

}  // namespace

// One shared instance, built on first use; the constructor is private, so this is the only way to
// get one.
NSFileManager& NSFileManager::defaultManager() {
    static NSFileManager manager;
    return manager;
}

// stat follows links, so a link to a folder reports isDirectory true and a dangling link reports
// false.
bool NSFileManager::fileExistsAtPath(const std::string& path, bool* isDirectory) const {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return false;
    if (isDirectory) *isDirectory = S_ISDIR(info.st_mode);
    return true;
}

bool NSFileManager::itemExistsAtPath(const std::string& path) const {
    struct stat info {};
    return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

bool NSFileManager::regularFileExistsAtPath(const std::string& path) const {
    struct stat info {};
    return !path.empty() && ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool NSFileManager::createDirectoryAtPath(const std::string& path, bool withIntermediateDirectories,
                                          mode_t mode) const {
    if (path.empty()) return false;
    bool isDirectory = false;
    // An existing folder is success only with intermediates; without them it fails, and an
    // existing file at the path fails either way.
    if (fileExistsAtPath(path, &isDirectory)) return isDirectory && withIntermediateDirectories;
    if (withIntermediateDirectories) {
        std::string parent = stringByDeletingLastPathComponent(path);
        // Recurses toward the first ancestor that exists; the parent != path test stops the
        // recursion when deleting the last component no longer changes the path.
        if (!parent.empty() && parent != path && !fileExistsAtPath(parent) &&
            !createDirectoryAtPath(parent, true, mode))
            return false;
    }
    // EEXIST is tolerated when something else made the folder in between; the final check then
    // confirms that a folder, not a file, stands there.
    if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST) return false;
    return fileExistsAtPath(path, &isDirectory) && isDirectory;
}

bool NSFileManager::removeItemAtPath(const std::string& path) const {
    // Looked at without following, so a dangling link is still removed; a path with nothing at it
    // returns false instead of the success remove_all would report.
    if (path.empty() || !existsWithoutFollowing(path)) return false;
    std::error_code error;
    fs::remove_all(path, error);  // removes links themselves, never what they point at
    return !error;
}

std::vector<std::string> NSFileManager::contentsOfDirectoryAtPath(const std::string& path) const {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(path, error), end;
    for (; !error && it != end; it.increment(error)) names.push_back(it->path().filename().string());
    // An error partway through the listing discards the names gathered so far, so a partial list
    // is never returned.
    if (error) return {};
    // Sorted because the order in which a folder yields its entries is not defined.
    std::sort(names.begin(), names.end());
    return names;
}

int NSFileManager::openRegularFile(const std::string& path, int flags, mode_t mode, bool* notAFileFlag) const {
    if (notAFileFlag) *notAFileFlag = false;
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    // Opening a device can act in its driver, and opening a FIFO can wait: look before opening.
    struct stat standing {};
    // AT_SYMLINK_NOFOLLOW looks at a link itself, so a link at the path is refused here even when
    // it points at a regular file.
    if (::fstatat(AT_FDCWD, path.c_str(), &standing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(standing.st_mode)) return notAFile(notAFileFlag);
    } else if (errno != ENOENT || (flags & O_CREAT) == 0) {
        // A missing path is tolerated only when O_CREAT may create it; any other failure of the
        // look returns with its own errno.
        return -1;
    }
    // The added flags cover a swap after the look: O_NOFOLLOW makes a link now there fail with
    // ELOOP, O_NONBLOCK keeps a FIFO from waiting, and O_NOCTTY keeps a terminal from becoming the
    // controlling one.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, mode);
    if (fd < 0) {
        if (notAFileFlag) *notAFileFlag = isNotAFileError(errno);
        return -1;
    }
    // Something may have taken the path's place since it was looked at.
    struct stat opened {};
    // fstat on the descriptor checks what was actually opened, closing the gap between the look
    // and the open.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) return fd;
    ::close(fd);
    return notAFile(notAFileFlag);
}

std::optional<std::string> NSFileManager::contentsAtPath(const std::string& path, uint64_t maxBytes) const {
    int fd = openRegularFile(path, O_RDONLY);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    // The size is checked before reading, so a file over maxBytes costs no reads: with maxBytes
    // 1024, a 2048-byte file gives nothing at once.
    if (::fstat(fd, &info) != 0 || static_cast<uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[64 * 1024];
    bool failed = false;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried; 0 is end of file and ends the loop as
        // success, a negative count ends it as failure.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed = n < 0;
            break;
        }
        bytes.append(buffer, static_cast<size_t>(n));
        // The size from fstat is only a hint for reserve: a file that grows past maxBytes while
        // being read still gives nothing.
        if (bytes.size() > maxBytes) {  // grew while being read
            failed = true;
            break;
        }
    }
    ::close(fd);
    if (failed) return std::nullopt;
    return bytes;
}

int NSFileManager::createTemporaryFile(const std::string& folder, const std::string& name,
                                       std::string& temporaryPath) const {
    // The trailing XXXXXX is overwritten by mkostemp inside temporaryPath's own buffer, so the
    // string holds the real name afterwards.
    temporaryPath =
        stringByAppendingPathComponent(folder, "." + name.substr(0, kMaxTemporaryNameStem) + kTemporarySuffix +
                                                   std::string(kTemporaryRandomLength, 'X'));
    // mkostemp creates the file exclusively with mode 0600, so an existing file is never reused.
    const int fd = ::mkostemp(temporaryPath.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    // The lock tells a clean-up at start that this file is still being written.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    // errno is saved because unlink and close may overwrite it before the caller reads it.
    const int error = errno;
    ::unlink(temporaryPath.c_str());
    ::close(fd);
    errno = error;
    return -1;
}

bool NSFileManager::createFileAtPath(const std::string& path, const std::string& bytes, mode_t mode) const {
    std::string name = lastPathComponent(path);
    // Names that cannot be a file are refused before anything is created: an empty path, a
    // trailing slash, "." or "..".
    if (path.empty() || path.back() == '/' || name.empty() || name == "." || name == "..") return false;
    std::string folder = folderOf(path);
    std::string temporary;
    int fd = createTemporaryFile(folder, name, temporary);
    if (fd < 0) return false;
    // fchmod sets the exact mode, replacing mkostemp's 0600 and unaffected by the umask; the bytes
    // are synced before the rename so the path never names a partly written file.
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    // rename replaces whatever is at the path, a link included, in one step; on any failure the
    // temporary file is unlinked and the path is untouched.
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    ::close(fd);  // the bytes were synced before the rename
    if (ok) syncDirectory(folder);
    return ok;
}

// Only names of the form .NAME.tmp-XXXXXX are considered, and each is removed only when no writer
// holds its lock.
size_t NSFileManager::removeLeftoverTemporaryFiles(const std::string& folder) const {
    size_t removed = 0;
    forEachRegularFileBelow(folder, [&](const fs::directory_entry& entry) {
        if (isTemporaryFileName(entry.path().filename().string()) && removeIfAbandoned(entry.path().string()))
            ++removed;
    });
    return removed;
}

bool NSFileManager::moveItemAtPath(const std::string& from, const std::string& to) const {
    // A destination that exists, even as a dangling link, fails the move instead of being
    // replaced.
    if (from.empty() || to.empty() || !existsWithoutFollowing(from) || existsWithoutFollowing(to)) return false;
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    // EXDEV means the paths lie on different file systems, where rename cannot work, so the item
    // is copied and the source removed; if that removal fails, the copy stays at the destination
    // and the result is false.
    if (errno != EXDEV) return false;
    if (!copyItemAtPath(from, to)) return false;
    return removeItemAtPath(from);
}

bool NSFileManager::copyItemAtPath(const std::string& from, const std::string& to) const {
    if (from.empty() || to.empty() || !existsWithoutFollowing(from) || existsWithoutFollowing(to)) return false;
    std::error_code error;
    // copy_symlinks copies links as links rather than their targets; whatever an error left at the
    // destination is removed.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) {
        removeItemAtPath(to);
        return false;
    }
    return true;
}

// No existence checks here, unlike moveItemAtPath: rename replaces the destination, and it fails
// across file systems.
bool NSFileManager::replaceItemAtPath(const std::string& to, const std::string& from) const {
    if (from.empty() || to.empty()) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::optional<uint64_t> NSFileManager::fileSizeAtPath(const std::string& path) const {
    struct stat info {};
    // stat follows a link, so a link to a regular file reports the target's size.
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(info.st_size);
}

std::optional<NSDate> NSFileManager::modificationDateAtPath(const std::string& path) const {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
    // e.g. tv_sec 1000000000 and tv_nsec 500000000 give 1000000000.5 seconds since 1970, which
    // becomes 21692800.5 seconds since the reference date.
    double seconds = static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
    return NSDate::dateWithTimeIntervalSince1970(seconds);
}

uint64_t NSFileManager::directorySizeAtPath(const std::string& path) const {
    uint64_t total = 0;
    forEachRegularFileBelow(path, [&](const fs::directory_entry& entry) {
        std::error_code error;
        // A file that vanished or cannot be measured during the walk is left out of the sum
        // instead of failing it.
        uint64_t size = entry.file_size(error);
        if (!error) total += size;
    });
    return total;
}
