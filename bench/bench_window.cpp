// The desktop window: the frame time while a 1,000-project list is dragged with the mouse (each frame is
// one mouse move handled, the table tiled and laid out, the window drawn at the phone's scale of 2 and
// presented; the pictures are served by the local platform), and the CPU the window costs while nothing
// changes. Runs on SDL's dummy video driver
// unless a display is set (e.g. under xvfb-run); either way the loop waits for events without polling.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "Common/ProjectCategoryItem.h"
#include "Common/ProjectList/ProjectCellNib.h"
#include "Foundation/NSRunLoop.h"
#include "PlatformServer.h"
#include "Render/SDLWindowHost.h"
#include "UIKit/NSBundle.h"
#include "UIKit/UIApplicationMain.h"
#include "support/BenchSupport.h"
#include "support/ThousandProjects.h"

namespace {

using bench::BenchmarkHome;
using bench::kProjectCount;
using bench::makeProjectListScreen;
using bench::PictureTally;
using bench::ProjectListScreen;
using bench::resourcesFolder;
using bench::SilencedStderr;
using bench::thousandProjectAnswer;

// Points the mouse moves per frame while dragging.
constexpr double kDragStep = 20;
constexpr double kIdleSeconds = 2;

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void pushMouse(uint32_t window, Uint32 type, double x, double y) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.windowID = window;
        event.motion.state = SDL_BUTTON_LMASK;
        event.motion.x = static_cast<int>(x);
        event.motion.y = static_cast<int>(y);
    } else {
        event.button.windowID = window;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = static_cast<int>(x);
        event.button.y = static_cast<int>(y);
    }
    SDL_PushEvent(&event);
}

// The window with a 1,000-project list, at the phone's scale; nullptr (and a skip) when it cannot be made.
struct WindowWithList {
    SilencedStderr silenced;
    BenchmarkHome home;
    PlatformServer server;
    std::unique_ptr<SDLWindowHost> host;
    ProjectListScreen screen;

    ~WindowWithList() {
        if (screen.window) screen.window->setHidden(true);
        NSRunLoop::main().runUntil([] { return false; }, 0.05);  // the cells' picture loads end
        server.stop();
    }
};

std::unique_ptr<WindowWithList> openWindowWithList(benchmark::State& state) {
    auto opened = std::make_unique<WindowWithList>();
    if (!opened->home.ready()) {
        state.SkipWithError("cannot create a temporary app home");
        return nullptr;
    }
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
    NSRunLoop::main().adoptCurrentThreadAsMain();
    setenv("CARIVO_RESOURCES", resourcesFolder().c_str(), 1);
    NSBundle::setMainBundlePath(resourcesFolder());
    registerArchivableClasses();
    registerProjectCellNib();
    if (opened->server.start() <= 0) {
        state.SkipWithError("cannot start the local platform server");
        return nullptr;
    }
    ProjectListModel page;
    if (!page.parseWithJsonObject(thousandProjectAnswer(opened->server.baseURL())) ||
        page.data.size() != kProjectCount) {
        state.SkipWithError("the list answer did not parse into 1,000 projects");
        return nullptr;
    }
    std::string error;
    SDLWindowHostOptions options;
    options.scale = 2;
    opened->host = SDLWindowHost::open(options, &error);
    if (!opened->host) {
        state.SkipWithError(("no window: " + error).c_str());
        return nullptr;
    }
    opened->screen = makeProjectListScreen(page);
    return opened;
}

void settle(SDLWindowHost& host) {
    double until = wallSeconds() + 0.1;
    while (wallSeconds() < until) host.runOnce(0.01);
}

void BM_WindowFrameWhileDraggingThousandProjects(benchmark::State& state) {
    auto opened = openWindowWithList(state);
    if (!opened) return;
    SDLWindowHost& host = *opened->host;
    UITableView& table = *opened->screen.table;
    const uint32_t window = host.windowID();
    const double x = 187;
    const double top = 640;
    const double bottom = 80;
    settle(host);
    int64_t frames = 0;
    uint64_t drawn = host.frameCount();
    PictureTally pictures;
    for (auto _ : state) {
        pushMouse(window, SDL_MOUSEBUTTONDOWN, x, top);
        host.runOnce(0);
        for (double y = top - kDragStep; y >= bottom; y -= kDragStep) {
            pushMouse(window, SDL_MOUSEMOTION, x, y);
            host.runOnce(0);
            pictures.noteVisibleRows(table);
            ++frames;
        }
        state.PauseTiming();
        pushMouse(window, SDL_MOUSEBUTTONUP, x, bottom);
        host.runOnce(0);
        table.stopDeceleratingFromUser();
        if (table.contentOffset().y >= table.maximumContentOffset().y - 1) table.setContentOffset({0, 0});
        settle(host);
        state.ResumeTiming();
    }
    state.counters["frameTime"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["framesDrawn"] = static_cast<double>(host.frameCount() - drawn);
    state.counters["pictures"] = static_cast<double>(pictures.count());
    if (pictures.count() == 0) state.SkipWithError("no picture arrived: the frames timed failed downloads");
}
BENCHMARK(BM_WindowFrameWhileDraggingThousandProjects)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window's share of one core while the list rests and nothing is due: a few seconds of the host's
// loop, with the frames it drew meanwhile (none expected).
void BM_WindowIdleCPU(benchmark::State& state) {
    auto opened = openWindowWithList(state);
    if (!opened) return;
    SDLWindowHost& host = *opened->host;
    settle(host);
    NSRunLoop::main().runUntil([] { return NSRunLoop::main().pendingTimerCount() == 0; }, 2);
    settle(host);
    double cpu = 0;
    double wall = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        uint64_t framesBefore = host.frameCount();
        double cpuStart = cpuSeconds();
        double wallStart = wallSeconds();
        while (wallSeconds() - wallStart < kIdleSeconds) host.runOnce(kIdleSeconds);
        cpu += cpuSeconds() - cpuStart;
        wall += wallSeconds() - wallStart;
        frames += host.frameCount() - framesBefore;
    }
    state.counters["cpuPercent"] = wall > 0 ? 100 * cpu / wall : 0;
    state.counters["framesDrawn"] = static_cast<double>(frames);
}
BENCHMARK(BM_WindowIdleCPU)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Closing the window after the list's pictures arrived (the network's connections kept alive, its worker
// waiting): the time from the close to the window gone, and to the app ended (the network stopped and
// joined, the preferences saved). Last, as the network cannot start again in this process.
void BM_WindowCloseToEnd(benchmark::State& state) {
    auto opened = openWindowWithList(state);
    if (!opened) return;
    settle(*opened->host);
    double windowGone = 0;
    double ended = 0;
    for (auto _ : state) {
        SDL_Event close{};
        close.type = SDL_QUIT;
        SDL_PushEvent(&close);
        double start = wallSeconds();
        opened->host->run();
        opened->host.reset();
        windowGone = wallSeconds() - start;
        UIApplicationTerminate();
        ended = wallSeconds() - start;
    }
    state.counters["windowGoneMs"] = 1000 * windowGone;
    state.counters["endedMs"] = 1000 * ended;
}
BENCHMARK(BM_WindowCloseToEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
