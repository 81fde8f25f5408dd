/*
 * Works out the app's home folder once under a mutex and creates it and its standard subfolders
 * with mode 0700. It also offers path-text helpers with Foundation's meaning. NSHomeDirectory
 * picks the path through homeFromEnvironment, prepares the folders, removes leftover temporary
 * files and caches the result. The folder getters call it and then check their own subfolder on
 * every call. The testing functions clear the cache under the same mutex, so the next call reads
 * the environment again.
 */
#include "NSPathUtilities.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "NSFileManager.h"
#include "NSLog.h"

namespace {

constexpr mode_t kPrivateMode = 0700;

// A lone "/" is kept so the root is never emptied: "/a//" gives "/a" and "///" gives "/".
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Function-local statics are set up on first use, so they exist whatever order the program's
// static objects are initialised in.
std::mutex& homeMutex() {
    static std::mutex mutex;
    return mutex;
}
std::optional<std::string>& cachedHome() {
    static std::optional<std::string> home;
    return home;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string userHome() {
    std::string home = environment("HOME");
    if (!home.empty()) return home;
    // When HOME is empty, the home comes from the password entry of the real user id, and then
    // from /tmp.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/tmp";
}

struct HomeChoice {
    std::string path;
    bool ownFolder;  // the app's own folder under the data home: its mode is always put right
};

HomeChoice homeFromEnvironment() {
    std::string home = environment("CARIVO_HOME");
    // A folder named in CARIVO_HOME counts as not the app's own, so NSHomeDirectory leaves the
    // mode of an existing one unchanged.
    if (!home.empty()) return {withoutTrailingSlashes(home), false};
    std::string dataHome = environment("XDG_DATA_HOME");
    // Without XDG_DATA_HOME, the data home is <user home>/.local/share, giving <user
    // home>/.local/share/carivo.
    if (dataHome.empty()) dataHome = stringByAppendingPathComponent(userHome(), ".local/share");
    return {stringByAppendingPathComponent(dataHome, "carivo"), true};
}

// Creates the folder (and its parents) private to the user when it is missing.
void ensurePrivateDirectory(const std::string& path) {
    auto& manager = NSFileManager::defaultManager();
    bool isDirectory = false;
    // Only a missing path, or one that is not a directory, goes on to creation; an existing
    // directory keeps its mode here.
    if (manager.fileExistsAtPath(path, &isDirectory) && isDirectory) return;
    manager.createDirectoryAtPath(path, true, kPrivateMode);
}

std::string subdirectory(const char* relative) {
    // Each call goes through NSHomeDirectory and checks the subfolder again, so a folder removed
    // after start-up is created anew.
    std::string path = stringByAppendingPathComponent(NSHomeDirectory(), relative);
    ensurePrivateDirectory(path);
    return path;
}

}  // namespace

std::string NSHomeDirectory() {
    std::lock_guard lock(homeMutex());
    if (!cachedHome()) {
        // Runs only while nothing is cached; the lock is held through all the folder work, so two
        // first callers cannot both set up the home.
        auto [home, ownFolder] = homeFromEnvironment();
        bool existed = NSFileManager::defaultManager().fileExistsAtPath(home);
        ensurePrivateDirectory(home);
        // A folder someone named in CARIVO_HOME keeps its mode when it was there before.
        if (!existed || ownFolder) ::chmod(home.c_str(), kPrivateMode);
        // Library itself is created as a parent of Library/Caches and Library/Preferences.
        for (const char* folder : {"Documents", "Library/Caches", "Library/Preferences", "tmp"})
            ensurePrivateDirectory(stringByAppendingPathComponent(home, folder));
        // Writes that a kill interrupted leave their temporary files behind; no one else will remove them.
        if (size_t removed = NSFileManager::defaultManager().removeLeftoverTemporaryFiles(home))
            NSLog("Removed " + std::to_string(removed) + " temporary files of unfinished writes from " + home + ".");
        cachedHome() = home;
    }
    return *cachedHome();
}

std::string NSDocumentDirectory() { return subdirectory("Documents"); }
std::string NSLibraryDirectory() { return subdirectory("Library"); }
std::string NSCachesDirectory() { return subdirectory("Library/Caches"); }
std::string NSPreferencesDirectory() { return subdirectory("Library/Preferences"); }
// Only this getter ends with "/", giving <home>/tmp/, so a file name can be appended directly.
std::string NSTemporaryDirectory() { return subdirectory("tmp") + "/"; }

void NSResetHomeDirectoryForTesting() {
    std::lock_guard lock(homeMutex());
    cachedHome().reset();
}

void NSSetHomeEnvironmentForTesting(const char* path) {
    std::lock_guard lock(homeMutex());
    if (path)
        ::setenv("CARIVO_HOME", path, 1);
    else
        ::unsetenv("CARIVO_HOME");
    cachedHome().reset();
}

std::string stringByAppendingPathComponent(const std::string& base, const std::string& component) {
    // An empty base returns the component untouched, leading slashes included.
    if (base.empty()) return component;
    std::string start = withoutTrailingSlashes(base);
    size_t skip = 0;
    while (skip < component.size() && component[skip] == '/') ++skip;
    std::string rest = withoutTrailingSlashes(component.substr(skip));
    // Leading and trailing slashes of the component are dropped, so "a/" plus "/b/" gives "a/b". A
    // component made only of slashes returns the base. A base of "/" avoids a double slash: "/"
    // plus "x" gives "/x".
    if (rest.empty() || rest == "/") return start;
    return start == "/" ? "/" + rest : start + "/" + rest;
}

std::string lastPathComponent(const std::string& path) {
    std::string trimmed = withoutTrailingSlashes(path);
    // The root is its own last component; "a/b/" gives "b" and "name" gives "name".
    if (trimmed == "/") return "/";
    size_t slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

std::string stringByDeletingLastPathComponent(const std::string& path) {
    std::string trimmed = withoutTrailingSlashes(path);
    size_t slash = trimmed.rfind('/');
    // With no slash the result is "" ("file" gives ""); with a slash only at the front it is the
    // root ("/a" gives "/").
    if (slash == std::string::npos) return "";
    if (slash == 0) return "/";
    return trimmed.substr(0, slash);
}

std::string pathExtension(const std::string& path) {
    std::string last = lastPathComponent(path);
    size_t dot = last.rfind('.');
    // A leading dot does not start an extension: ".profile" gives "" and "a.tar.gz" gives "gz".
    if (dot == std::string::npos || dot == 0) return "";
    return last.substr(dot + 1);
}
