#include "SDLApplicationMain.h"

#include <cstdio>
#include <string>
#include <thread>

#include "Foundation/NSRunLoop.h"
#include "Render/SDLLibrary.h"
#include "Render/SDLWindowHost.h"
#include "UIKit/PangoTextMeasurer.h"
#include "UIKit/UIWindow.h"

int SDLApplicationMain(int, char**, const UIApplicationDelegateFactory& makeDelegate) {
    NSRunLoop::main().adoptCurrentThreadAsMain();
    // The fonts load on a thread of their own while the app launches and lays out its first screen.
    std::thread fonts(warmUpFonts);
    auto window = UIApplicationLaunch(makeDelegate);
    window->layoutIfNeeded();
    // SDL's libraries load only now: loading holds the dynamic loader's lock, which creating a thread or
    // opening a library (the network's, an image decoder's) during the launch would wait for. Meanwhile
    // the work the first screen queued (its pictures' requests) runs; timers wait for the window.
    std::thread sdl([] { SDLLibrary::load(); });
    NSRunLoop::main().runPosted();
    sdl.join();
    std::string error;
    auto host = SDLWindowHost::open({}, &error);
    if (!host) {
        std::fprintf(stderr, "No window could be opened (%s).\n", error.c_str());
        UIApplicationTerminate();
        fonts.join();
        return 1;
    }
    host->run();
    UIApplicationTerminate();
    fonts.join();
    return 0;
}
