#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "NSDate.h"

// Files and folders through std::filesystem and POSIX. Every operation reports failure by its
// result; no exception escapes. Symbolic links are never followed out of a folder being removed,
// copied or measured.
class NSFileManager {
public:
    static constexpr uint64_t kNoSizeLimit = std::numeric_limits<uint64_t>::max();

    static NSFileManager& defaultManager();

    // Follows symbolic links, as Foundation does.
    bool fileExistsAtPath(const std::string& path, bool* isDirectory = nullptr) const;
    // Anything at the path, a link itself included (not followed at the last step).
    bool itemExistsAtPath(const std::string& path) const;
    // True when a regular file is at the path itself (a link to one is not).
    bool regularFileExistsAtPath(const std::string& path) const;
    // True when the folder exists afterwards; without intermediates the parent must exist.
    bool createDirectoryAtPath(const std::string& path, bool withIntermediateDirectories, mode_t mode = 0700) const;
    // Removes a file, a link (not its target) or a whole folder. False when nothing was there.
    bool removeItemAtPath(const std::string& path) const;
    // Names (not paths) of the folder's entries, sorted; empty when it cannot be read.
    std::vector<std::string> contentsOfDirectoryAtPath(const std::string& path) const;

    // Opens the regular file at the path with `flags` (plus close-on-exec and non-blocking; `mode` for
    // O_CREAT). What stands at the path is looked at first without following a link or opening it: a link, a
    // FIFO, a device, a socket or a folder is never opened. The descriptor, or -1 with errno set; `notAFile`
    // (when given) tells whether something other than a regular file stands there (errno EINVAL then).
    int openRegularFile(const std::string& path, int flags, mode_t mode = 0, bool* notAFile = nullptr) const;
    // A regular file's bytes; nothing when missing, unreadable, larger than maxBytes or not a regular file
    // (opened as openRegularFile does).
    std::optional<std::string> contentsAtPath(const std::string& path, uint64_t maxBytes = kNoSizeLimit) const;
    // Atomic: the bytes go to a temporary file in the same folder (.NAME.tmp-XXXXXX, locked while it is
    // written), are synced, then renamed over the path, replacing a link there rather than writing
    // through it. The file gets exactly `mode`. On failure nothing at the path changes.
    bool createFileAtPath(const std::string& path, const std::string& bytes, mode_t mode = 0644) const;
    // A new empty file for a write that is renamed into place when complete: .NAME.tmp-XXXXXX in the folder,
    // mode 0600, locked while its descriptor stays open, so that removeLeftoverTemporaryFiles leaves it alone
    // while it is written and removes it once its writer is gone. The descriptor (close-on-exec), or -1 with
    // errno set; `temporaryPath` gets the file's path.
    int createTemporaryFile(const std::string& folder, const std::string& name, std::string& temporaryPath) const;
    // Removes the temporary files of writes that never finished (their writer was killed) anywhere
    // below the folder; one still being written is left alone. Links are not followed. Returns how many.
    size_t removeLeftoverTemporaryFiles(const std::string& folder) const;

    // Fail when the destination exists (Foundation's rule); moves across file systems by copying.
    bool moveItemAtPath(const std::string& from, const std::string& to) const;
    bool copyItemAtPath(const std::string& from, const std::string& to) const;
    // Renames `from` over `to`, replacing what is there.
    bool replaceItemAtPath(const std::string& to, const std::string& from) const;

    std::optional<uint64_t> fileSizeAtPath(const std::string& path) const;  // regular files only
    std::optional<NSDate> modificationDateAtPath(const std::string& path) const;
    // Sum of the regular files' sizes below the folder (links not followed); 0 when missing.
    uint64_t directorySizeAtPath(const std::string& path) const;

private:
    NSFileManager() = default;
};
