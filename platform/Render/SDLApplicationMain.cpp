#include "SDLApplicationMain.h"

#include <cstdio>
#include <string>
#include <thread>

#include "Foundation/NSRunLoop.h"
#include "Render/SDLWindowHost.h"
#include "UIKit/PangoTextMeasurer.h"

int SDLApplicationMain(int, char**, const UIApplicationDelegateFactory& makeDelegate) {
    NSRunLoop::main().adoptCurrentThreadAsMain();
    std::thread fonts(warmUpFonts);  // while the window opens and the first screen's data load
    std::string error;
    auto host = SDLWindowHost::open({}, &error);
    if (!host) {
        std::fprintf(stderr, "No window could be opened (%s).\n", error.c_str());
        fonts.join();
        return 1;
    }
    auto window = UIApplicationLaunch(makeDelegate);
    host->run();
    UIApplicationTerminate();
    fonts.join();
    return 0;
}
