#include <cstdio>
#include <memory>

#include "AppDelegate.h"
#include "MainStoryboard.h"
#include "Render/SDLApplicationMain.h"

namespace {

std::shared_ptr<UIApplicationDelegate> makeAppDelegate() { return std::make_shared<AppDelegate>(); }

}  // namespace

// The app in a window; the screen tour is the program carivo-tour.
int main(int argc, char** argv) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: carivo   the app in a window (carivo-tour DIR writes the screen tour)\n");
        return 2;
    }
    registerMainStoryboard();
    return SDLApplicationMain(argc, argv, makeAppDelegate);
}
