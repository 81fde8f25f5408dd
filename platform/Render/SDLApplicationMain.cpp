#include "SDLApplicationMain.h"

#include <cstdio>
#include <string>

#include "Foundation/NSRunLoop.h"
#include "Render/SDLWindowHost.h"

int SDLApplicationMain(int, char**, const UIApplicationDelegateFactory& makeDelegate) {
    NSRunLoop::main().adoptCurrentThreadAsMain();
    std::string error;
    auto host = SDLWindowHost::open({}, &error);
    if (!host) {
        std::fprintf(stderr, "No window could be opened (%s).\n", error.c_str());
        return 1;
    }
    auto window = UIApplicationLaunch(makeDelegate);
    host->run();
    UIApplicationTerminate();
    return 0;
}
