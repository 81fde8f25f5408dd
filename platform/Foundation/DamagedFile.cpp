#include "DamagedFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

#include "NSFileManager.h"
#include "NSLog.h"

namespace {

constexpr const char* kDamagedSuffix = ".damaged";

}  // namespace

std::optional<std::string> moveDamagedFileAside(const std::string& path, const std::string& what,
                                                const std::function<void(const std::string&)>& say) {
    const auto& tell = say ? say : NSLog;
    const std::string aside = path + kDamagedSuffix;
    std::error_code ignored;
    std::filesystem::remove_all(aside, ignored);  // an older damaged copy (a link there is removed, not followed)
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        tell("The " + what + " at " + path + " cannot be read, and it could not be moved aside (" +
             std::strerror(errno) + ").");
        return std::nullopt;
    }
    tell("The " + what + " at " + path + " cannot be read; it was moved aside to " + aside + ".");
    return aside;
}

bool createFolderMovingAsideWhatIsInTheWay(const std::string& path, const std::string& what) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return true;
        if (!moveDamagedFileAside(path, what)) return false;
    }
    return NSFileManager::defaultManager().createDirectoryAtPath(path, true);
}
