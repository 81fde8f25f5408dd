#pragma once
#include <string>
#include <sys/types.h>

#include "UIKit/UniqueFd.h"

// Chromium's headless shell, started by the page process for its page in a network of its own (PrivateNetwork): a
// fresh profile of its own in a private folder (removed by the app once the process family ended, and by the page
// process when it ends by itself), DevTools on a pipe, nothing of Google's network services, the process's death signal
// tied to the page process and the page process's process group (the app kills the whole family at once). Every
// connection it makes goes through the page process's proxy (PageProxy), whose listening socket is the one way out of
// its network; its flags hold it too, and alone where no such network can be made: no QUIC, no WebRTC beside the proxy,
// no name lookup of its own, no window beside its page. Its sandbox is on: when the page process runs as root, the
// browser runs as kUser, which owns its profile, and none of its threads may take a higher priority than the family's.
//
//     BrowserProcess browser = BrowserProcess::launch(scale, proxy->port());
//     if (browser.proxyListening.valid()) proxy->setListeningFd(std::move(browser.proxyListening));
//     DevToolsClient client(std::move(browser.toBrowser), std::move(browser.fromBrowser));
class BrowserProcess {
public:
    // The program, unless CARIVO_BROWSER_PROGRAM names another.
    static constexpr const char* kProgram = "/usr/lib/chromium/chromium-headless-shell";
    static constexpr const char* kProgramVariable = "CARIVO_BROWSER_PROGRAM";
    // The unprivileged user (nobody) the browser runs as when the page process is root.
    static constexpr uid_t kUser = 65534;

    pid_t pid = -1;
    UniqueFd toBrowser;
    UniqueFd fromBrowser;
    std::string profile;
    // The proxy's listening socket in the browser's network, at the proxy's port (invalid when it has none: it
    // then shares the machine's, and the proxy listens there).
    UniqueFd proxyListening;

    // Starts the browser (pid -1 when it could not be), its traffic through the proxy at 127.0.0.1:`proxyPort`. Its
    // pages' pictures come at the scale (the screen's, between 1 and 4): the device scale the page's view sets is the
    // one its layout sees, but the frames the browser sends are drawn at the browser's own.
    static BrowserProcess launch(double scale, int proxyPort);
    // Removes this browser's profile.
    void removeProfile() const;
};
