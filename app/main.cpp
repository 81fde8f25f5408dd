#include <cstdio>
#include <cstring>
#include <memory>

#include "AppDelegate.h"
#include "Foundation/HomeLock.h"
#include "Foundation/NSPathUtilities.h"
#include "Foundation/StopSignals.h"
#include "MainStoryboard.h"
#include "Render/SDLApplicationMain.h"

namespace {

std::shared_ptr<UIApplicationDelegate> makeAppDelegate() { return std::make_shared<AppDelegate>(); }

// True when this process may use the home; else says why on the console. A home that cannot be locked
// at all (a read-only folder, a file system without locks) is used all the same, with a warning.
bool mayUseHome(const HomeLock& lock, const std::string& home) {
    switch (lock.state()) {
        case HomeLock::State::Held: return true;
        case HomeLock::State::InUse:
            std::fprintf(stderr,
                         "carivo is already running on the home %s; one app at a time may use a home. Close the "
                         "other one, or set CARIVO_HOME to another folder.\n",
                         home.c_str());
            return false;
        case HomeLock::State::Failed:
            std::fprintf(stderr,
                         "The home %s cannot be locked (%s: %s); carivo starts, but nothing keeps a second app "
                         "off this home.\n",
                         home.c_str(), lock.path().c_str(), std::strerror(lock.errorNumber()));
            return true;
    }
    return true;
}

}  // namespace

// The app in a window; the screen tour is the program carivo-tour.
int main(int argc, char** argv) {
    // SIGTERM and SIGINT end the app its own way from here on, at any moment of the start as later.
    const StopSignals stopSignals;
    if (argc != 1) {
        std::fprintf(stderr, "usage: carivo   the app in a window (carivo-tour DIR writes the screen tour)\n");
        return 2;
    }
    // Two apps on one home would each write back the preferences they hold: one app per home.
    const std::string home = NSHomeDirectory();
    const HomeLock lock(home);
    if (!mayUseHome(lock, home)) return 1;
    registerMainStoryboard();
    return SDLApplicationMain(argc, argv, makeAppDelegate);
}
