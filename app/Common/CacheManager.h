#pragma once
#include <memory>
#include <optional>
#include <string>

#include "Foundation/NSKeyedArchiver.h"
#include "Foundation/NSObject.h"

// Keys of the discovery screens' cached answers.
inline const std::string homeCategoryCacheKey = "homeCategoryCacheKey";  // the home tab's category list
inline const std::string homeCacheKeyPre = "homeCacheKeyPre";            // + a category's name: its page-1 answer
inline const std::string hotspotCacheKeyPre = "hotspotCacheKeyPre";      // + "HOTSPOT-CARE": the hot-spot page-1 answer

// Objects kept on disk between launches, one keyed archive per identifier in <caches>/dataCache,
// named by the identifier's MD5. No expiry, no size limit, no memory layer. A file that cannot be read
// is moved aside and a write that fails is logged (NSLog); the caller sees only "nothing stored".
class CacheManager : public NSObject {
public:
    static std::shared_ptr<CacheManager> defaultCacheManager();

    // Replaces the identifier's file with the archived object (atomic write). Nothing is written when
    // the object cannot be archived.
    void saveData(const ArchiveValue& object, const std::string& fileId);
    // The stored object; nothing when there is no file or it holds no readable archive.
    std::optional<ArchiveValue> dataFromFileId(const std::string& fileId);
    // Removes the identifier's file when there is one; never creates the folder.
    void deleteCacheFileWithFileId(const std::string& fileId);

    static constexpr const char* kFolderName = "dataCache";

private:
    static std::optional<std::string> cacheFolder();
    static std::optional<std::string> filePath(const std::string& folder, const std::string& fileId);
    static void createFolderIfMissing(const std::string& folder);
};
