/*
 * Decides whether an https address can be handed to a browser by checking three things in turn: a
 * desktop entry named for x-scheme-handler/https in the XDG association files, the commands listed
 * in $BROWSER, and a fixed list of browser names on the PATH. Every check reads only the
 * Environment function given at construction and the file system, so a test can supply its own
 * variables. The association files and the applications folders follow the XDG base-directory
 * lookup, with the standard fallbacks when a variable is unset or empty.
 */
#include "BrowserLookup.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "Foundation/StringHelpers.h"

namespace {

constexpr const char* kWebSchemeKey = "x-scheme-handler/https=";

// The graphical browsers the opener tries by name when it has a display.
constexpr std::array<const char*, 10> kKnownBrowsers = {"x-www-browser",    "firefox",      "iceweasel", "seamonkey",
                                                        "mozilla",          "epiphany",     "konqueror", "chromium",
                                                        "chromium-browser", "google-chrome"};

// Sections of the association files whose entries name applications for a type.
constexpr std::array<const char*, 3> kAssociationSections = {"[Default Applications]", "[Added Associations]",
                                                             "[MIME Cache]"};

// Empty pieces are dropped, so "a::b" or a trailing separator yields only the non-empty parts, and
// an empty text yields none.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);) {
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

bool isExecutableFile(const std::string& path) {
    std::error_code error;
    // The error_code overload makes a missing or unreadable path count as false instead of
    // throwing; access then checks execute permission for this process.
    return std::filesystem::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

// The desktop entries an association file names for https, in its order.
std::vector<std::string> webSchemeHandlersIn(const std::string& path) {
    // A file that does not exist or cannot be opened reads as no lines, so it gives no handlers.
    std::ifstream file(path);
    std::vector<std::string> handlers;
    bool inAssociations = false;
    const std::string key = kWebSchemeKey;
    for (std::string line; std::getline(file, line);) {
        line = trimWhitespaceAndNewlines(line);
        // Each section header switches the state, so the key counts only under the listed sections
        // and is ignored under any other.
        if (line.starts_with("[")) {
            inAssociations =
                std::find(kAssociationSections.begin(), kAssociationSections.end(), line) != kAssociationSections.end();
        } else if (inAssociations && line.starts_with(key)) {
            // For example, "x-scheme-handler/https=a.desktop;b.desktop;" yields a.desktop and then
            // b.desktop.
            for (const auto& handler : split(line.substr(key.size()), ';'))
                handlers.push_back(trimWhitespaceAndNewlines(handler));
        }
    }
    return handlers;
}

}  // namespace

BrowserLookup::BrowserLookup()
    : BrowserLookup([](const std::string& name) {
          const char* value = std::getenv(name.c_str());
          // An unset variable reads as "", the same as one set to an empty value.
          return std::string(value ? value : "");
      }) {}

BrowserLookup::BrowserLookup(Environment environment) : environment_(std::move(environment)) {}

bool BrowserLookup::isOnPath(const std::string& command) const {
    if (command.empty()) return false;
    // A name with a slash is checked as given, relative to the working folder when it is not
    // absolute, and is not searched for.
    if (command.find('/') != std::string::npos) return isExecutableFile(command);
    // Empty PATH entries are skipped by split, and an unset PATH searches nothing.
    for (const auto& folder : split(environment_("PATH"), ':')) {
        if (isExecutableFile(folder + "/" + command)) return true;
    }
    return false;
}

bool BrowserLookup::browserFound() const {
    // The checks run in this order and stop at the first one that finds a browser.
    return hasWebSchemeHandler() || browserVariableNamesACommand() || knownBrowserIsOnPath();
}

bool BrowserLookup::hasWebSchemeHandler() const {
    for (const auto& file : associationFiles()) {
        for (const auto& handler : webSchemeHandlersIn(file)) {
            if (desktopEntryExists(handler)) return true;
        }
    }
    return false;
}

// $BROWSER lists commands separated by ":", each perhaps with arguments.
bool BrowserLookup::browserVariableNamesACommand() const {
    for (const auto& entry : split(environment_("BROWSER"), ':')) {
        // For example, "mybrowser --new %s:other" checks mybrowser, then other; only the first
        // word of each entry must be on the PATH.
        const auto words = split(entry, ' ');
        if (!words.empty() && isOnPath(words.front())) return true;
    }
    return false;
}

bool BrowserLookup::knownBrowserIsOnPath() const {
    return std::any_of(kKnownBrowsers.begin(), kKnownBrowsers.end(),
                       [this](const char* name) { return isOnPath(name); });
}

bool BrowserLookup::desktopEntryExists(const std::string& desktopId) const {
    // Only a bare file name ending in .desktop is looked up, so a handler given as a path is
    // rejected rather than resolved.
    if (!desktopId.ends_with(".desktop") || desktopId.find('/') != std::string::npos) return false;
    const auto applications = applicationFolders();
    return std::any_of(applications.begin(), applications.end(), [&](const std::string& folder) {
        std::error_code error;
        return std::filesystem::is_regular_file(folder + "/" + desktopId, error);
    });
}

std::vector<std::string> BrowserLookup::folders(const std::string& name, const std::string& fallback) const {
    const std::string value = environment_(name);
    // An empty value counts as unset, so XDG_DATA_DIRS="" also uses the fallback.
    return split(value.empty() ? fallback : value, ':');
}

std::string BrowserLookup::home(const std::string& name, const std::string& underHome) const {
    const std::string value = environment_(name);
    if (!value.empty()) return value;
    const std::string userHome = environment_("HOME");
    // With neither the variable nor HOME set, the result is "", which tells callers to leave the
    // user folder out.
    return userHome.empty() ? "" : userHome + "/" + underHome;
}

std::vector<std::string> BrowserLookup::applicationFolders() const {
    std::vector<std::string> found;
    const std::string dataHome = home("XDG_DATA_HOME", ".local/share");
    if (!dataHome.empty()) found.push_back(dataHome + "/applications");
    for (const auto& folder : folders("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
        found.push_back(folder + "/applications");
    return found;
}

// The files the opener reads for a type's default application, in its order of preference.
std::vector<std::string> BrowserLookup::associationFiles() const {
    std::vector<std::string> prefixes;
    // XDG_CURRENT_DESKTOP "A:b" gives the prefixes "a-" and "b-", and the empty prefix added next
    // gives the plain mimeapps.list.
    for (const auto& desktop : split(environment_("XDG_CURRENT_DESKTOP"), ':'))
        prefixes.push_back(asciiLowercase(desktop) + "-");
    prefixes.emplace_back();

    std::vector<std::string> configFolders;
    const std::string configHome = home("XDG_CONFIG_HOME", ".config");
    if (!configHome.empty()) configFolders.push_back(configHome);
    for (const auto& folder : folders("XDG_CONFIG_DIRS", "/etc/xdg")) configFolders.push_back(folder);

    std::vector<std::string> files;
    // With HOME=/h and no XDG variables this gives /h/.config/mimeapps.list, then
    // /etc/xdg/mimeapps.list. The data folders' mimeapps.list files come next, then each of those
    // folders' defaults.list and mimeinfo.cache. Within a folder, the desktop-prefixed names come
    // before the plain one.
    for (const auto& folder : configFolders) {
        for (const auto& prefix : prefixes) files.push_back(folder + "/" + prefix + "mimeapps.list");
    }
    const auto applications = applicationFolders();
    for (const auto& folder : applications) {
        for (const auto& prefix : prefixes) files.push_back(folder + "/" + prefix + "mimeapps.list");
    }
    for (const auto& folder : applications) {
        files.push_back(folder + "/defaults.list");
        files.push_back(folder + "/mimeinfo.cache");
    }
    return files;
}
