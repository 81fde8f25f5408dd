#include "SDLApplicationMain.h"

#include <cstdio>
#include <string>
#include <thread>

#include "Foundation/Dispatch.h"
#include "Foundation/NSRunLoop.h"
#include "Render/SDLLibrary.h"
#include "Render/SDLWindowHost.h"
#include "UIKit/FirstFrame.h"
#include "UIKit/FontWarmUp.h"
#include "UIKit/PageLaunch.h"
#include "UIKit/UIWindow.h"

int SDLApplicationMain(int, char**, const UIApplicationDelegateFactory& makeDelegate) {
    auto& loop = NSRunLoop::main();
    loop.adoptCurrentThreadAsMain();
    // A stop asked for before anything started ends the app with nothing to undo.
    if (loop.isStopped()) return 0;
    // The fonts load on a thread of their own while the app launches; its first layout takes them.
    FontWarmUp fonts;
    // What the first screen does not need waits until it is drawn: the fallback fonts (emoji), a spare page
    // process.
    FirstFrame firstFrame;
    FirstFrame::whenDrawn([&fonts] { fonts.warmFallbackFonts(); });
    // What page processes of an app that was killed left on disk goes once the first screen is drawn.
    FirstFrame::whenDrawn(
        [] { dispatch_async(dispatch_get_global_queue(), [] { PageLaunch::removeProfilesOfEndedProcesses(); }); });
    auto window = UIApplicationLaunch(makeDelegate);
    window->layoutIfNeeded();
    // SDL's libraries load only now: loading holds the dynamic loader's lock, which creating a thread or
    // opening a library (the network's, an image decoder's) during the launch would wait for. Meanwhile
    // the work the first screen queued (its pictures' requests) runs; timers wait for the window.
    std::thread sdl([] { SDLLibrary::load(); });
    loop.runPosted();
    sdl.join();
    // A stop asked for during the launch ends the app without a window.
    if (loop.isStopped()) {
        UIApplicationTerminate();
        return 0;
    }
    std::string error;
    auto host = SDLWindowHost::open({}, &error);
    if (!host) {
        std::fprintf(stderr, "No window could be opened (%s).\n", error.c_str());
        UIApplicationTerminate();
        return 1;
    }
    host->run();
    // The window goes first, at once: what ending the app still does (stopping the network, saving the
    // preferences) happens after it has gone.
    host.reset();
    UIApplicationTerminate();
    return 0;
}
