#pragma once
#include <functional>
#include <string>
#include <vector>

// What this machine offers for opening a web address outside the app: programs on the PATH and a web
// browser the opener (xdg-open) can hand the address to. It reads the environment and files only and
// starts nothing.
//
// A browser is found when
// - a desktop entry named for https (x-scheme-handler/https) in an XDG association file (mimeapps.list,
//   defaults.list or mimeinfo.cache of the XDG config and data folders) exists in an applications folder;
// - or $BROWSER names a command that exists;
// - or one of the graphical browsers the opener tries by name (x-www-browser first) is on the PATH.
// The finders sensible-browser and www-browser do not count: the first is installed everywhere, browser
// or not, and the second is a terminal program that a window app cannot show.
class BrowserLookup {
public:
    // The value of an environment variable; "" when it is not set.
    using Environment = std::function<std::string(const std::string& name)>;

    // Reads the process's environment.
    BrowserLookup();
    explicit BrowserLookup(Environment environment);

    // Whether an executable file of that name is in one of the PATH's folders, or, for a name with a
    // slash, is that file.
    bool isOnPath(const std::string& command) const;
    bool browserFound() const;

private:
    bool hasWebSchemeHandler() const;
    bool browserVariableNamesACommand() const;
    bool knownBrowserIsOnPath() const;
    bool desktopEntryExists(const std::string& desktopId) const;
    // The XDG folder list `name` (":"-separated), or the fallback when unset or empty.
    std::vector<std::string> folders(const std::string& name, const std::string& fallback) const;
    std::string home(const std::string& name, const std::string& underHome) const;
    std::vector<std::string> applicationFolders() const;
    std::vector<std::string> associationFiles() const;

    Environment environment_;
};
