/*
 * Finds the app's resource folder and resolves resource names inside it. mainBundle builds one
 * shared bundle under a mutex, on first use, from $CARIVO_RESOURCES or the executable's folder
 * plus "/Resources", and points UIImage at its Images subfolder. setMainBundlePath swaps that
 * shared bundle. pathForResource is the base of every lookup: it adds the type suffix, rejects
 * names that could leave the folder, and checks that a regular file exists. stringForResource,
 * propertyListForResource and the cached Info.plist read all go through it.
 */
#include "NSBundle.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "UIImage.h"

namespace {

std::string executableFolder() {
    char buffer[4096];
    // readlink does not add a terminating NUL, so one byte is held back and the string is built
    // from the returned length. On failure the current directory "." is used.
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return ".";
    std::string path(buffer, static_cast<size_t>(length));
    auto slash = path.rfind('/');
    // For "/opt/app/bin/carivo" this gives "/opt/app/bin". A path with no slash falls back to ".".
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string defaultResourcePath() {
    // An empty variable counts as unset.
    if (const char* env = std::getenv("CARIVO_RESOURCES"); env && *env) return env;
    return executableFolder() + "/Resources";
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A resource name may hold subfolders but never climb out of the bundle.
bool isSafeRelativeName(const std::string& name) {
    // A leading slash would make the name absolute. An embedded NUL would cut the C string passed
    // to stat.
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) return false;
    std::stringstream parts(name);
    std::string part;
    // Only a whole ".." part is refused, so "img/../x" fails while "a..b" and "..." pass.
    while (std::getline(parts, part, '/'))
        if (part == "..") return false;
    return true;
}

std::mutex& mainBundleMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<NSBundle>& mainBundleSlot() {
    static std::shared_ptr<NSBundle> bundle;
    return bundle;
}

}  // namespace

NSBundle::NSBundle(std::string resourcePath) : resourcePath_(std::move(resourcePath)) {}

std::shared_ptr<NSBundle> NSBundle::mainBundle() {
    std::lock_guard lock(mainBundleMutex());
    auto& bundle = mainBundleSlot();
    // The resource directory for images is set only when the bundle is first created. Later calls
    // just return it.
    if (!bundle) {
        bundle = std::make_shared<NSBundle>(defaultResourcePath());
        UIImage::setResourceDirectory(bundle->resourcePath() + "/Images");
    }
    return bundle;
}

void NSBundle::setMainBundlePath(const std::string& path) {
    std::lock_guard lock(mainBundleMutex());
    auto& bundle = mainBundleSlot();
    // Callers that already hold the old bundle keep it alive. Only later mainBundle calls see the
    // new one.
    bundle = std::make_shared<NSBundle>(path.empty() ? defaultResourcePath() : path);
    UIImage::setResourceDirectory(bundle->resourcePath() + "/Images");
}

std::shared_ptr<NSBundle> NSBundle::bundleWithPath(const std::string& path) {
    struct stat info {};
    // Only checks that the path is an existing directory. Its contents are not examined.
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return nullptr;
    return std::make_shared<NSBundle>(path);
}

std::string NSBundle::bundleIdentifier() const {
    // Falls back to the fixed identifier when the key is missing, not a string, or empty.
    if (const PlistValue* value = objectForInfoDictionaryKey("CFBundleIdentifier"))
        if (const std::string* text = value->asString(); text && !text->empty()) return *text;
    return "com.carivo.app";
}

std::optional<std::string> NSBundle::pathForResource(const std::string& name, const std::string& type,
                                                     const std::string& directory) const {
    std::string fileName = name;
    if (!type.empty()) {
        std::string suffix = "." + type;
        // "logo" with type "png" becomes "logo.png", and "logo.png" stays as it is. The name must
        // be strictly longer than the suffix, so a bare ".png" becomes ".png.png".
        bool hasSuffix = fileName.size() > suffix.size() &&
                         fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) == 0;
        if (!hasSuffix) fileName += suffix;
    }
    std::string relative = directory.empty() ? fileName : directory + "/" + fileName;
    // Checked after the directory is joined, so the directory argument cannot climb out either.
    if (!isSafeRelativeName(relative)) return std::nullopt;
    std::string path = resourcePath_ + "/" + relative;
    if (!isRegularFile(path)) return std::nullopt;
    return path;
}

std::optional<std::string> NSBundle::stringForResource(const std::string& name, const std::string& type) const {
    auto path = pathForResource(name, type);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // Only a read error on the file counts as failure. An empty file yields an empty string.
    if (in.bad()) return std::nullopt;
    return text.str();
}

std::optional<PlistValue> NSBundle::propertyListForResource(const std::string& name, const std::string& type) const {
    auto path = pathForResource(name, type);
    if (!path) return std::nullopt;
    return PlistValue::contentsOfFile(*path);
}

const PlistValue::Dictionary& NSBundle::infoDictionary() const {
    // The cache is filled before reading, so a missing or non-dictionary Info.plist is cached as
    // an empty dictionary and never read again.
    if (!info_) {
        info_.emplace();
        if (auto plist = propertyListForResource("Info", "plist"))
            if (const auto* dictionary = plist->asDictionary()) info_ = *dictionary;
    }
    return *info_;
}

const PlistValue* NSBundle::objectForInfoDictionaryKey(const std::string& key) const {
    return infoDictionary().find(key);
}
