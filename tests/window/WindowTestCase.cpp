/*
 * Runs the whole app in an SDL window host on the dummy video driver and drives it with synthetic
 * input. SetUp sets the environment and bundle path, makes the current thread the main run loop's
 * thread, opens the host and then launches the app, keeping its window and root controller;
 * TearDown releases these in reverse order before clearing shared state. Input helpers build SDL
 * events and either push them onto SDL's queue or hand them to the host with a made-at time, then
 * turn the host once. The pump helpers turn the host until a condition holds or a wall-time limit
 * runs out.
 */
#include "window/WindowTestCase.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "AppDelegate.h"
#include "Common/PageJumpManager.h"
#include "Common/ScreenOverlays.h"
#include "Common/Views/XPPageViewController.h"
#include "Common/XPMessageManager.h"
#include "Foundation/Dispatch.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSURLSession.h"
#include "MainStoryboard.h"
#include "Modules/Detail/DetailViewController.h"
#include "Modules/Home/CategoryHomeViewController.h"
#include "Modules/Home/HomePagedListViewController.h"
#include "RootViewController.h"
#include "UIKit/NSBundle.h"
#include "UIKit/PageProcess.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIApplicationMain.h"
#include "UIKit/UIImageDecodeQueue.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UITableView.h"
#include "UIKit/UIWindow.h"

namespace {

// Seconds on the steady clock, which changes to the system clock cannot move. Used only for pump
// deadlines, so they stay in real time even while the run loop runs on a virtual clock.
double wallNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void WindowTestCase::SetUp() {
    AppTestCase::SetUp();
    // The driver has to be chosen before the host opens SDL's video.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("CARIVO_RESOURCES", appResourcesFolder().c_str(), 1);
    NSBundle::setMainBundlePath(appResourcesFolder());
    XPMessageManager::defaultManager()->resetForTesting();
    registerMainStoryboard();
    // The thread must be the run loop's main thread before the app launches on it. The real clock
    // is chosen explicitly so that no virtual clock carries over from another test in the same
    // process.
    NSRunLoop::main().adoptCurrentThreadAsMain();
    NSRunLoop::main().useRealClock();  // as the app runs
    std::string error;
    SDLWindowHostOptions options;
    options.scale = 1;
    host = SDLWindowHost::open(options, &error);
    // On failure the ASSERT returns from SetUp with window and root still empty, which is why
    // TearDown checks window before using it.
    ASSERT_TRUE(host) << error;
    window = UIApplicationLaunch([] { return std::make_shared<AppDelegate>(); });
    root = std::dynamic_pointer_cast<RootViewController>(window->rootViewController());
    ASSERT_TRUE(root);
}

void WindowTestCase::TearDown() {
    // The root controller is detached before the window is released, and the host is closed after
    // the window, reversing SetUp's order.
    if (window) window->setRootViewController(nullptr);
    root.reset();
    window.reset();
    host.reset();
    waitForBackgroundWork();
    XPMessageManager::defaultManager()->resetForTesting();
    NSBundle::setMainBundlePath("");
    unsetenv("CARIVO_RESOURCES");
    AppTestCase::TearDown();
}

// Each turn runs the host once before testing the predicate, so at least one turn happens even
// when the predicate already holds. The deadline is checked only after a false test. With the
// default of 10, a predicate that never holds returns false after about 10 s of wall time.
bool WindowTestCase::pumpUntil(const std::function<bool()>& predicate, double wallSeconds) {
    double deadline = wallNow() + wallSeconds;
    for (;;) {
        host->runOnce(0.01);
        if (predicate()) return true;
        if (wallNow() > deadline) return false;
    }
}

// A predicate that is never true makes this turn the host for the whole span.
void WindowTestCase::pump(double wallSeconds) {
    pumpUntil([] { return false; }, wallSeconds);
}

// All five conditions must hold in the same turn: the run loop is idle over the horizon, and there
// are no unfinished transfers, global-queue work, image decodes or page processes.
bool WindowTestCase::settle(double horizon) {
    return pumpUntil([horizon] {
        return NSRunLoop::main().isIdleFor(horizon) && NSURLSessionTask::unfinishedCount() == 0 &&
               dispatch_global_queue_unfinished_count() == 0 && UIImageDecodeQueue::unfinishedCount() == 0 &&
               PageProcess::unfinishedCount() == 0;
    });
}

// Uses the same condition as settle but with a horizon of 0, so a timer due later does not hold it
// up. A time-out raises a fatal failure inside this helper, and callers detect it with
// HasFatalFailure.
void WindowTestCase::finishWork() {
    ASSERT_TRUE(pumpUntil([] {
        return NSRunLoop::main().isIdleFor(0) && NSURLSessionTask::unfinishedCount() == 0 &&
               dispatch_global_queue_unfinished_count() == 0 && UIImageDecodeQueue::unfinishedCount() == 0 &&
               PageProcess::unfinishedCount() == 0;
    }));
}

// Coordinates are truncated to whole window units, so 187.5 becomes 187.
SDL_Event mouseButton(uint32_t windowID, CGPoint point, bool pressed) {
    SDL_Event event{};
    event.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = windowID;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = static_cast<int>(point.x);
    event.button.y = static_cast<int>(point.y);
    return event;
}

namespace {

// Goes through SDL's event queue, so the next host turn reads it like real input.
void pushMouseButton(uint32_t windowID, CGPoint point, bool pressed) {
    SDL_Event event = mouseButton(windowID, point, pressed);
    SDL_PushEvent(&event);
}
}  // namespace

// Press and release go straight to the host with the same made-at time instead of through SDL's
// queue, so the click carries the given time on the run loop's clock. One turn of the host
// follows.
void WindowTestCase::clickMadeAt(CGPoint point, double madeAt) {
    host->handleInput(mouseButton(host->windowID(), point, true), madeAt);
    host->handleInput(mouseButton(host->windowID(), point, false), madeAt);
    host->runOnce(0);
}

void WindowTestCase::press(CGPoint point) {
    pushMouseButton(host->windowID(), point, true);
    host->runOnce(0);
}

void WindowTestCase::moveTo(CGPoint point) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = host->windowID();
    event.motion.state = SDL_BUTTON_LMASK;
    event.motion.x = static_cast<int>(point.x);
    event.motion.y = static_cast<int>(point.y);
    SDL_PushEvent(&event);
    host->runOnce(0);
}

void WindowTestCase::release(CGPoint point) {
    pushMouseButton(host->windowID(), point, false);
    host->runOnce(0);
}

// Waits, up to pumpUntil's default, while the application ignores interaction events; the result
// is not checked.
void WindowTestCase::waitForScreenInPlace() {
    pumpUntil([] { return !UIApplication::sharedApplication()->isIgnoringInteractionEvents(); });
}

void WindowTestCase::click(CGPoint point) {
    waitForScreenInPlace();
    press(point);
    release(point);
}

// Positions step linearly. With the default 10 steps, a drag from y 400 to y 200 moves to 380, 360
// and so on down to 200, 5 ms apart.
void WindowTestCase::drag(CGPoint from, CGPoint to, int steps) {
    waitForScreenInPlace();
    press(from);
    for (int i = 1; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps;
        moveTo({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Hold still before letting go: no throw.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    moveTo(to);
    release(to);
}

void WindowTestCase::wheel(CGPoint point, int notches) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = host->windowID();
    event.wheel.y = notches;
    event.wheel.preciseY = static_cast<float>(notches);
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    event.wheel.mouseX = static_cast<int>(point.x);
    event.wheel.mouseY = static_cast<int>(point.y);
    SDL_PushEvent(&event);
    host->runOnce(0);
}

void WindowTestCase::key(SDL_Keycode code, Uint16 modifiers) {
    waitForScreenInPlace();
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = host->windowID();
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = code;
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
    host->runOnce(0);
}

void WindowTestCase::typeText(const std::string& text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = host->windowID();
    std::snprintf(event.text.text, sizeof(event.text.text), "%s", text.c_str());
    SDL_PushEvent(&event);
    host->runOnce(0);
}

// The view's bounds in window coordinates are intersected with each clipping ancestor's bounds.
// For example, a row at (0, 600, 375, 100) inside a clipping list at (0, 0, 375, 667) gives (0,
// 600, 375, 67), whose center is (187.5, 633.5).
CGPoint WindowTestCase::visibleCenter(const UIView& view) {
    CGRect rect = view.convertRectToView(view.bounds(), nullptr);
    for (UIView* ancestor = view.superviewPointer(); ancestor; ancestor = ancestor->superviewPointer()) {
        if (ancestor->clipsToBounds())
            rect = CGRectIntersection(rect, ancestor->convertRectToView(ancestor->bounds(), nullptr));
    }
    return {CGRectGetMidX(rect), CGRectGetMidY(rect)};
}

// The pump's result is ignored, so after a time-out the returned table is whatever the last turn
// found, which may be null or have too few rows. The list counts as shown once it has more than
// three rows and at least one visible cell.
std::shared_ptr<UITableView> WindowTestCase::homeList() {
    std::shared_ptr<UITableView> table;
    pumpUntil([&] {
        auto home = root->homeViewController();
        auto pages = home ? home->pageViewController() : nullptr;
        auto page = std::dynamic_pointer_cast<HomePagedListViewController>(pages ? pages->currentChildVC() : nullptr);
        table = page ? page->tableView() : nullptr;
        return table && table->numberOfRowsInSection(0) > 3 && !table->visibleCells().empty();
    });
    EXPECT_TRUE(settle());
    return table;
}

std::shared_ptr<UINavigationController> WindowTestCase::homeNavigation() {
    auto home = root->homeViewController();
    return home ? home->navigationController() : nullptr;
}

size_t WindowTestCase::stackDepth() {
    auto navigation = homeNavigation();
    return navigation ? navigation->viewControllers().size() : 0;
}

std::shared_ptr<UIViewController> WindowTestCase::topScreen() {
    auto navigation = homeNavigation();
    return navigation ? navigation->topViewController() : nullptr;
}

// Opens the last RAISING project in catalog order; if there is none, the empty id is recorded as a
// failure. The screen counts as loaded once no loading view is over it.
std::shared_ptr<DetailViewController> WindowTestCase::openRaisingProject() {
    std::string id;
    for (const auto& project : server->catalog().projects())
        if (project.status == "RAISING") id = project.id;
    EXPECT_FALSE(id.empty());
    PageJumpManager::goToProjectDetail(topScreen().get(), id);
    std::shared_ptr<DetailViewController> detail;
    EXPECT_TRUE(pumpUntil([&] {
        detail = std::dynamic_pointer_cast<DetailViewController>(topScreen());
        return detail && !ScreenOverlays::loadingView(*detail);
    }));
    EXPECT_TRUE(settle());
    return detail;
}

// rfind with position 0 can only match at the start, so this counts paths that begin with
// /opennews/.
size_t WindowTestCase::apiRequestCount() const {
    auto requests = server->requests();
    return std::count_if(requests.begin(), requests.end(),
                         [](const RecordedRequest& request) { return request.path.rfind("/opennews/", 0) == 0; });
}

// Sets the same environment as WindowTestCase but creates no host or window and does no run loop
// set-up; the death test's child does those itself through SDLApplicationMain.
void AppInWindowTestCase::SetUp() {
    AppTestCase::SetUp();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("CARIVO_RESOURCES", appResourcesFolder().c_str(), 1);
    NSBundle::setMainBundlePath(appResourcesFolder());
    registerMainStoryboard();
}

void AppInWindowTestCase::TearDown() {
    NSBundle::setMainBundlePath("");
    unsetenv("CARIVO_RESOURCES");
    AppTestCase::TearDown();
}
