/*
 * Keeps one shared record of the newest screen transition. begin stamps it with a fresh serial and
 * the run loop's time, makes the application ignore input, and schedules its end after kDuration;
 * current and endedAfter read the record.
 */
#include "UIViewControllerTransition.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "Foundation/NSRunLoop.h"
#include "UIApplication.h"

namespace {
struct Running {
    std::optional<UIViewControllerTransition::State> newest;
    uint64_t lastSerial = 0;
    // When the newest transition began, kept after it ended.
    double newestStart = -std::numeric_limits<double>::infinity();
};

Running& running() {
    static Running state;
    return state;
}
}  // namespace

double UIViewControllerTransition::State::progressAt(double now) const {
    return std::clamp((now - startTime) / kDuration, 0.0, 1.0);
}

void UIViewControllerTransition::begin(Kind kind) {
    auto& loop = NSRunLoop::main();
    auto& state = running();
    // Each begin takes a new serial, so the end scheduled by an older transition sees a different
    // serial and leaves the newer record alone.
    uint64_t serial = ++state.lastSerial;
    state.newest = State{kind, loop.now(), serial};
    state.newestStart = state.newest->startTime;
    auto application = UIApplication::sharedApplication();
    application->beginIgnoringInteractionEvents();
    // The application that began ignoring ends it (one that replaced it meanwhile never began).
    std::weak_ptr<UIApplication> weakApplication = application;
    loop.schedule(kDuration, [weakApplication, serial] {
        if (auto application = weakApplication.lock()) application->endIgnoringInteractionEvents();
        auto& state = running();
        // Begun at 0 (serial 1) and again at 0.2 (serial 2): the end at 0.35 keeps serial 2; the
        // end at 0.55 clears it.
        if (state.newest && state.newest->serial == serial) state.newest.reset();
    });
}

std::optional<UIViewControllerTransition::State> UIViewControllerTransition::current() {
    const auto& newest = running().newest;
    if (!newest) return std::nullopt;
    double now = NSRunLoop::main().now();
    if (now < newest->startTime || now >= newest->startTime + kDuration) return std::nullopt;
    return newest;
}

// With a start of 1.0, input made at 1.3 gives 1.35 > 1.3, so true; before any transition the
// start is minus infinity, so false.
bool UIViewControllerTransition::endedAfter(double time) { return running().newestStart + kDuration > time; }

void UIViewControllerTransition::resetForTesting() {
    auto& state = running();
    state.newest.reset();
    state.newestStart = -std::numeric_limits<double>::infinity();
}
