/*
 * Stores keyed archives in a folder under caches, one file per identifier, named by the
 * identifier's MD5 digest. Saving and loading both resolve the folder, create it when it is
 * missing and derive the file path. Deleting only resolves the folder and returns when it is
 * absent. A load that finds a file it cannot unarchive moves that file aside, so later loads start
 * clean.
 */
#include "Common/CacheManager.h"

#include "Common/AppStringHelpers.h"
#include "Common/ApplicationPaths.h"
#include "Foundation/DamagedFile.h"
#include "Foundation/Dispatch.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSLog.h"

std::shared_ptr<CacheManager> CacheManager::defaultCacheManager() {
    // dispatch_once runs the creation a single time, even when the first calls happen at once, and
    // every call returns the same instance.
    static dispatch_once_t once;
    static std::shared_ptr<CacheManager> shared;
    dispatch_once(once, [] { shared = std::make_shared<CacheManager>(); });
    return shared;
}

std::optional<std::string> CacheManager::cacheFolder() {
    auto caches = ApplicationPaths::cacheDirectory();
    if (!caches) return std::nullopt;
    return AppStringHelpers::stringByAppendingPathComponent(*caches, kFolderName);
}

std::optional<std::string> CacheManager::filePath(const std::string& folder, const std::string& fileId) {
    auto digest = AppStringHelpers::md5(fileId);
    if (!digest) return std::nullopt;
    return AppStringHelpers::stringByAppendingPathComponent(folder, *digest);
}

void CacheManager::createFolderIfMissing(const std::string& folder) {
    createFolderMovingAsideWhatIsInTheWay(folder, "cache folder");
}

void CacheManager::saveData(const ArchiveValue& object, const std::string& fileId) {
    auto folder = cacheFolder();
    if (!folder) return;
    createFolderIfMissing(*folder);
    auto path = filePath(*folder, fileId);
    auto data = NSKeyedArchiver::archivedDataWithRootObject(object);
    // An identifier with no digest gives no path, and an object that cannot be archived gives no
    // data; either way nothing is written and nothing is logged.
    if (!path || !data) return;
    // Mode 0600 leaves the file readable and writable only by the app's user.
    if (!NSFileManager::defaultManager().createFileAtPath(*path, *data, 0600))
        NSLog("The cached data \"" + fileId + "\" could not be written to " + *path + ".");
}

std::optional<ArchiveValue> CacheManager::dataFromFileId(const std::string& fileId) {
    auto folder = cacheFolder();
    if (!folder) return std::nullopt;
    createFolderIfMissing(*folder);
    auto path = filePath(*folder, fileId);
    if (!path) return std::nullopt;
    auto object = NSKeyedUnarchiver::unarchiveObjectWithFile(*path);
    // Only a file that exists but cannot be read is moved aside; a missing file returns nothing
    // and leaves the disk untouched.
    if (!object && NSFileManager::defaultManager().itemExistsAtPath(*path))
        moveDamagedFileAside(*path, "cached data \"" + fileId + "\"");
    return object;
}

void CacheManager::deleteCacheFileWithFileId(const std::string& fileId) {
    auto folder = cacheFolder();
    auto& files = NSFileManager::defaultManager();
    // The early return keeps the delete path from creating the folder.
    if (!folder || !files.fileExistsAtPath(*folder)) return;
    auto path = filePath(*folder, fileId);
    if (path && files.fileExistsAtPath(*path)) files.removeItemAtPath(*path);
}
