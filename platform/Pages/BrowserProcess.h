#pragma once
#include <string>
#include <sys/types.h>

#include "UIKit/UniqueFd.h"

// Chromium's headless shell, started by the page process for its page: a fresh profile of its own in a private
// folder (removed by the app once the process family ended, and by the page process when it ends by itself),
// DevTools on a pipe, nothing of Google's network services, the process's death signal tied to the page process
// and the page process's process group (the app kills the whole family at once). Its sandbox is on, except as root,
// where the engine cannot run it.
//
//     BrowserProcess browser = BrowserProcess::launch();
//     DevToolsClient client(std::move(browser.toBrowser), std::move(browser.fromBrowser));
class BrowserProcess {
public:
    // The program, unless CARIVO_BROWSER_PROGRAM names another.
    static constexpr const char* kProgram = "/usr/bin/chromium-headless-shell";
    static constexpr const char* kProgramVariable = "CARIVO_BROWSER_PROGRAM";

    pid_t pid = -1;
    UniqueFd toBrowser;
    UniqueFd fromBrowser;
    std::string profile;

    // Starts the browser (pid -1 when it could not be). Its pages' pictures come at the scale (the screen's, between
    // 1 and 4): the device scale the page's view sets is the one its layout sees, but the frames the browser sends
    // are drawn at the browser's own.
    static BrowserProcess launch(double scale);
    // Removes this browser's profile.
    void removeProfile() const;
};
