/*
 * Checks BrowserLookup's browserFound against a series of made-up machines. Each machine is
 * written out as a folder of programs and files and described by an environment that comes only
 * from a map, so the real environment plays no part. The cases cover programs on the PATH,
 * $BROWSER, user and system default lists, removed associations, the associations cache,
 * desktop-specific lists, XDG_CONFIG_HOME and a handler name that leads out of the applications
 * folder.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "UIKit/BrowserLookup.h"
#include "support/TestHome.h"

namespace {

namespace fs = std::filesystem;

// A machine of its own for each case, in a folder of the test's home: programs in bin/ (the PATH), the
// user's files under home/, the system's XDG folders under etc/xdg and usr/share.
struct Machine {
    const char* label;
    // Each program is written as a shell script that exits 0 and made executable by its owner.
    std::vector<std::string> programs;                    // executable files, relative to the folder
    // Written without execute bits, so a file here stands for a program that cannot run.
    std::map<std::string, std::string> files;             // relative path → content
    // Added to, or replacing, the four variables lookUp always sets.
    std::map<std::string, std::string> extraEnvironment;  // "{root}" stands for the folder
    bool browserFound;
};

const std::string kDesktopEntry = "[Desktop Entry]\nType=Application\nExec=browser %u\n";
const std::string kUserDefaults = "home/.config/mimeapps.list";
const std::string kSystemApplications = "usr/share/applications/";

// For example, defaultFor("x-scheme-handler/https", "web.desktop;") gives "[Default
// Applications]\nx-scheme-handler/https=web.desktop;\n".
std::string defaultFor(const std::string& key, const std::string& handlers) {
    return "[Default Applications]\n" + key + "=" + handlers + "\n";
}

class BrowserLookupTest : public CarivoTestCase {
protected:
    // The search restarts from the beginning after each replacement, so every "{root}" is
    // replaced; 6 is the length of "{root}".
    static std::string substituted(std::string value, const std::string& root) {
        for (auto at = value.find("{root}"); at != std::string::npos; at = value.find("{root}"))
            value.replace(at, 6, root);
        return value;
    }
    // Builds the machine in its folder and looks for a browser there.
    bool lookUp(const Machine& machine, int index) {
        // The index gives each machine a folder of its own, so one case's files cannot change the
        // outcome of another.
        const fs::path root = fs::path(testHome()) / ("machine" + std::to_string(index));
        for (const auto& [path, content] : machine.files) {
            fs::create_directories((root / path).parent_path());
            std::ofstream(root / path) << content;
        }
        for (const auto& program : machine.programs) {
            fs::create_directories((root / program).parent_path());
            std::ofstream(root / program) << "#!/bin/sh\nexit 0\n";
            fs::permissions(root / program, fs::perms::owner_all);
        }
        // Any name missing from this map, such as BROWSER or XDG_CURRENT_DESKTOP unless a case
        // sets it, reads as an empty string.
        std::map<std::string, std::string> environment = {
            {"PATH", (root / "bin").string()},
            {"HOME", (root / "home").string()},
            {"XDG_CONFIG_DIRS", (root / "etc/xdg").string()},
            {"XDG_DATA_DIRS", (root / "usr/share").string()},
        };
        for (const auto& [name, value] : machine.extraEnvironment)
            environment[name] = substituted(value, root.string());
        // The lambda refers to environment, which stays in scope until browserFound has returned.
        BrowserLookup lookup([&environment](const std::string& name) {
            auto found = environment.find(name);
            return found == environment.end() ? std::string() : found->second;
        });
        return lookup.browserFound();
    }
};

TEST_F(BrowserLookupTest, ABrowserIsFoundOnlyWhereTheOpenerWouldFindOne) {
    const std::string https = "x-scheme-handler/https";
    const std::vector<Machine> machines = {
        {"nothing at all", {}, {}, {}, false},
        {"only the opener and the finders that are everywhere",
         {"bin/xdg-open", "bin/sensible-browser", "bin/www-browser"},
         {},
         {},
         false},
        {"the browser alternative", {"bin/x-www-browser"}, {}, {}, true},
        {"a browser the opener tries by name", {"bin/chromium"}, {}, {}, true},
        {"a browser file that cannot run", {}, {{"bin/firefox", "#!/bin/sh\n"}}, {}, false},
        {"$BROWSER names a program on the PATH", {"bin/mybrowser"}, {}, {{"BROWSER", "gone:mybrowser %s"}}, true},
        {"$BROWSER names a program by its path",
         {"opt/browser/run"},
         {},
         {{"BROWSER", "{root}/opt/browser/run --new-window"}},
         true},
        {"$BROWSER names nothing that exists", {}, {}, {{"BROWSER", "gone:{root}/opt/gone"}}, false},
        {"the user's default for https",
         {},
         {{kUserDefaults, defaultFor(https, "web.desktop;")}, {kSystemApplications + "web.desktop", kDesktopEntry}},
         {},
         true},
        {"a default whose application was removed", {}, {{kUserDefaults, defaultFor(https, "web.desktop")}}, {}, false},
        {"the first of several defaults is gone",
         {},
         {{kUserDefaults, defaultFor(https, "gone.desktop;web.desktop;")},
          {"home/.local/share/applications/web.desktop", kDesktopEntry}},
         {},
         true},
        {"a default for another scheme only",
         {},
         {{kUserDefaults, defaultFor("x-scheme-handler/http", "web.desktop")},
          {kSystemApplications + "web.desktop", kDesktopEntry}},
         {},
         false},
        {"an association the user removed",
         {},
         {{kUserDefaults, "[Removed Associations]\n" + https + "=web.desktop\n"},
          {kSystemApplications + "web.desktop", kDesktopEntry}},
         {},
         false},
        {"the system's cache of associations",
         {},
         {{kSystemApplications + "mimeinfo.cache",
           "[MIME Cache]\ntext/html=web.desktop;\n" + https + "=web.desktop;\n"},
          {kSystemApplications + "web.desktop", kDesktopEntry}},
         {},
         true},
        {"the desktop's own defaults, on that desktop",
         {},
         {{"etc/xdg/gnome-mimeapps.list", defaultFor(https, "web.desktop")},
          {kSystemApplications + "web.desktop", kDesktopEntry}},
         {{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}},
         true},
        {"another desktop's defaults",
         {},
         {{"etc/xdg/gnome-mimeapps.list", defaultFor(https, "web.desktop")},
          {kSystemApplications + "web.desktop", kDesktopEntry}},
         {{"XDG_CURRENT_DESKTOP", "KDE"}},
         false},
        {"defaults in the configuration folder the environment names",
         {},
         {{"config/mimeapps.list", defaultFor(https, "web.desktop")},
          {kSystemApplications + "web.desktop", kDesktopEntry}},
         {{"XDG_CONFIG_HOME", "{root}/config"}},
         true},
        {"a handler name that leads out of the applications folder",
         {},
         {{kUserDefaults, defaultFor(https, "../../../bin/web.desktop")}, {"bin/web.desktop", kDesktopEntry}},
         {},
         false},
    };
    // The index picks each machine's folder, and the label names the machine in a failure message.
    for (size_t index = 0; index < machines.size(); ++index) {
        EXPECT_EQ(lookUp(machines[index], static_cast<int>(index)), machines[index].browserFound)
            << machines[index].label;
    }
}

}  // namespace
