#include "DamagedFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "NSFileManager.h"
#include "NSLog.h"

namespace {

constexpr const char* kDamagedSuffix = ".damaged";

}  // namespace

std::optional<std::string> moveDamagedFileAside(const std::string& path, const std::string& what) {
    const std::string aside = path + kDamagedSuffix;
    std::error_code ignored;
    std::filesystem::remove_all(aside, ignored);  // an older damaged copy
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        NSLog("The " + what + " at " + path + " cannot be read, and it could not be moved aside (" +
              std::strerror(errno) + ").");
        return std::nullopt;
    }
    NSLog("The " + what + " at " + path + " cannot be read; it was moved aside to " + aside + ".");
    return aside;
}

bool createFolderMovingAsideWhatIsInTheWay(const std::string& path, const std::string& what) {
    auto& files = NSFileManager::defaultManager();
    bool isFolder = false;
    if (files.fileExistsAtPath(path, &isFolder)) {
        if (isFolder) return true;
        if (!moveDamagedFileAside(path, what)) return false;
    }
    return files.createDirectoryAtPath(path, true);
}
