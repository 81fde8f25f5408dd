#include <cstdio>
#include <memory>
#include <string>

#include "AppDelegate.h"
#include "Render/SDLApplicationMain.h"
#include "Resources/Storyboard/MainStoryboard.h"
#include "ScreenTour.h"

namespace {

std::shared_ptr<UIApplicationDelegate> makeAppDelegate() { return std::make_shared<AppDelegate>(); }

int usage() {
    std::fprintf(stderr,
                 "usage: carivo              the app in a window\n"
                 "       carivo --tour DIR   a tour of the screens written as pictures into DIR (also --screens)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    registerMainStoryboard();
    if (argc == 3 && (std::string(argv[1]) == "--tour" || std::string(argv[1]) == "--screens")) {
        return runScreenTour(argv[2]);
    }
    if (argc != 1) return usage();
    return SDLApplicationMain(argc, argv, makeAppDelegate);
}
