#pragma once
// The process set up as the app's screens need it in a benchmark.
#include <cstdlib>

#include "BenchSupport.h"
#include "Foundation/NSRunLoop.h"
#include "UIKit/NSBundle.h"

namespace bench {

// The console's lifetime lines silenced, a fresh app home, this thread the main thread and the bundle's resources
// read from the source tree; undone as it goes.
class AppProcess {
public:
    AppProcess() {
        if (!home_.ready()) return;
        NSRunLoop::main().adoptCurrentThreadAsMain();
        setenv("CARIVO_RESOURCES", resourcesFolder().c_str(), 1);
        NSBundle::setMainBundlePath(resourcesFolder());
    }
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    // False when no app home could be made: nothing else was set up.
    bool ready() const { return home_.ready(); }

private:
    SilencedStderr silenced_;
    BenchmarkHome home_;
};

}  // namespace bench
