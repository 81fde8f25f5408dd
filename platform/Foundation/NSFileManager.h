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
    // True when the folder exists afterwards; without intermediates the parent must exist.
    bool createDirectoryAtPath(const std::string& path, bool withIntermediateDirectories, mode_t mode = 0700) const;
    // Removes a file, a link (not its target) or a whole folder. False when nothing was there.
    bool removeItemAtPath(const std::string& path) const;
    // Names (not paths) of the folder's entries, sorted; empty when it cannot be read.
    std::vector<std::string> contentsOfDirectoryAtPath(const std::string& path) const;

    // A regular file's bytes; nothing when missing, unreadable or larger than maxBytes.
    std::optional<std::string> contentsAtPath(const std::string& path, uint64_t maxBytes = kNoSizeLimit) const;
    // Atomic: the bytes go to a temporary file in the same folder, are synced, then renamed over
    // the path. The file gets exactly `mode`. On failure nothing at the path changes.
    bool createFileAtPath(const std::string& path, const std::string& bytes, mode_t mode = 0644) const;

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
