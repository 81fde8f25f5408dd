/*
 * Resolves the app's standard folders, derives image cache file paths from an address's MD5
 * digest, marks files with an extended attribute, reads Info.plist values and walks from the
 * shared application to its delegate, window and root controller. Each folder getter turns an
 * empty string from the system into nothing. Every image cache path goes through
 * imageCacheDirectory, which tries to create the folder, so even a plain existence check may
 * create it. Info.plist is parsed again on each value request through infoValue.
 */
#include "Common/ApplicationPaths.h"

#include <sys/xattr.h>

#include "Common/AppStringHelpers.h"
#include "Common/Logging.h"
#include "Foundation/DamagedFile.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSPathUtilities.h"
#include "Foundation/PropertyList.h"
#include "UIKit/NSBundle.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIWindow.h"

namespace {

// Maps the system's empty answer to nothing, so callers test a single condition.
std::optional<std::string> nonEmpty(std::string path) {
    if (path.empty()) return std::nullopt;
    return path;
}

// Every missing step gives "": no resource path, a file that cannot be parsed, an absent key, or a
// value that is not a string (a number under the key also gives "").
std::string infoValue(const std::string& key) {
    auto path = NSBundle::mainBundle()->pathForResource("Info", "plist");
    if (!path) return "";
    auto info = PlistValue::contentsOfFile(*path);
    const PlistValue* value = info ? info->objectForKey(key) : nullptr;
    const std::string* text = value ? value->asString() : nullptr;
    return text ? *text : "";
}

// An attribute in the "user." namespace; it is written with the one-byte value "1".
constexpr const char* kSkipBackupAttribute = "user.carivo.excludedFromBackup";

}  // namespace

std::optional<std::string> ApplicationPaths::documentDirectory() { return nonEmpty(NSDocumentDirectory()); }

std::optional<std::string> ApplicationPaths::libraryDirectory() { return nonEmpty(NSLibraryDirectory()); }

std::optional<std::string> ApplicationPaths::cacheDirectory() { return nonEmpty(NSCachesDirectory()); }

std::optional<std::string> ApplicationPaths::imageCacheDirectory() {
    auto caches = cacheDirectory();
    if (!caches) return std::nullopt;
    std::string folder = *caches + "/" + kImageCacheFolderName;
    // Runs on every cache path lookup and its outcome is not checked, so the folder is returned
    // even when it could not be made.
    createFolderMovingAsideWhatIsInTheWay(folder, "image cache folder");
    return folder;
}

std::optional<std::string> ApplicationPaths::imageCachePath(const std::string& address) {
    auto folder = imageCacheDirectory();
    auto digest = AppStringHelpers::md5(address);
    // The folder is fetched, and possibly created, before the digest is checked, so an address
    // with no digest still leaves the folder behind.
    if (!folder || !digest) return std::nullopt;
    return AppStringHelpers::stringByAppendingPathComponent(*folder, *digest);
}

bool ApplicationPaths::imageCacheExists(const std::string& address) {
    auto path = imageCachePath(address);
    return path && NSFileManager::defaultManager().fileExistsAtPath(*path);
}

std::optional<std::string> ApplicationPaths::gifImageCachePath(const std::string& address) {
    auto path = imageCachePath(address);
    if (!path) return std::nullopt;
    // For example, <caches>/ImageCache/<digest> becomes <caches>/ImageCache/<digest>.gif.
    return AppStringHelpers::stringByAppendingPathExtension(*path, "gif");
}

bool ApplicationPaths::addSkipBackupAttribute(const std::string& path) {
    // A missing file returns false without logging; only a failed setxattr is logged.
    if (!NSFileManager::defaultManager().fileExistsAtPath(path)) return false;
    // Flags 0 create the attribute or replace an existing one; setxattr returns 0 on success.
    if (setxattr(path.c_str(), kSkipBackupAttribute, "1", 1, 0) == 0) return true;
    XPLog("添加文件" + path + "不备份属性失败");
    return false;
}

std::shared_ptr<UIApplicationDelegate> ApplicationPaths::appDelegate() {
    return UIApplication::sharedApplication()->delegate();
}

std::shared_ptr<UIWindow> ApplicationPaths::appWindow() {
    auto delegate = appDelegate();
    // Each link is checked, so a missing delegate or window yields nullptr rather than a
    // dereference.
    return delegate ? delegate->window() : nullptr;
}

std::shared_ptr<UIViewController> ApplicationPaths::appRootController() {
    auto window = appWindow();
    return window ? window->rootViewController() : nullptr;
}

std::string ApplicationPaths::appVersion() { return infoValue("CFBundleShortVersionString"); }

std::string ApplicationPaths::appDisplayName() { return infoValue("CFBundleDisplayName"); }

std::string ApplicationPaths::appBundleId() { return infoValue("CFBundleIdentifier"); }

std::string ApplicationPaths::appBundleName() { return infoValue("CFBundleName"); }
