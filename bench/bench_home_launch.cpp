// Launch to the first laid-out home screen from the stored first page: the root built from the main
// storyboard, put into a screen-sized key window and laid out until the hot-spot page shows its rows.
// The platform answers only after seconds, so the timed part is what a returning user sees before any
// answer arrives: the stored categories and first pages, with their pictures from the image cache.
// BM_LaunchToStoredHomeScreen does this in one warm process (no process start, no app delegate);
// BM_ProcessLaunchToStoredHomeScreen times the whole built app from exec, side by side with its anchor:
// a program that loads the libraries the app has loaded when it reaches the mark, lays out one line of
// Chinese text with pango and ends ("ratio"). Those are the libraries the app is linked to and libcurl,
// which the app opens while it launches and without which no picture request, the mark, can go out.
// The anchor with the linked libraries alone is timed too ("ratioOverLinkedOnly").
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Common/AppTheme.h"
#include "Common/CacheManager.h"
#include "Common/ImageCache.h"
#include "Common/ProjectCategoryItem.h"
#include "Common/ProjectList/ProjectCellNib.h"
#include "Common/Request/ApiPaths.h"
#include "Common/Request/XPNetworkManager.h"
#include "Common/Views/XPPageViewController.h"
#include "Foundation/CurlLibrary.h"
#include "Foundation/NSJSONSerialization.h"
#include "Foundation/NSPathUtilities.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSUserDefaults.h"
#include "MainStoryboard.h"
#include "Modules/Home/CategoryHomeViewController.h"
#include "Modules/Home/HotspotViewController.h"
#include "PlatformServer.h"
#include "RootViewController.h"
#include "UIKit/NSBundle.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIStoryboard.h"
#include "UIKit/UITableView.h"
#include "UIKit/UIWindow.h"
#include "support/BenchSupport.h"
#include "support/StoredHome.h"

namespace {

using namespace bench;

// The main loop runs what the launch queued (cache reads of pictures, refresh headers) and the failures
// of the requests the stopped server dropped; the screens they were for are gone by then.
void drainMainLoop(double wallSeconds) {
    NSRunLoop::main().runUntil([] { return XPNetworkManager::requestCount() == 0; }, wallSeconds);
    NSRunLoop::main().runPending();
}

void BM_LaunchToStoredHomeScreen(benchmark::State& state) {
    SilencedStderr silenced;
    BenchmarkHome home;
    if (!home.ready()) return state.SkipWithError("cannot create a temporary app home");
    NSRunLoop::main().adoptCurrentThreadAsMain();
    PlatformServer server;
    const int port = startSlowPlatform(server);
    if (port <= 0) return state.SkipWithError("cannot start the local platform server");

    registerArchivableClasses();
    registerProjectCellNib();
    registerMainStoryboard();
    AppTheme::applyTheme();
    storePreviousLaunch(server);

    size_t rowsShown = 0;
    int64_t layoutPasses = 0;
    int64_t launchesWithoutRows = 0;
    for (auto _ : state) {
        auto root = UIStoryboard::storyboardWithName("Main")->instantiateInitialViewController();
        auto window = UIWindow::create(UIScreen::mainScreen()->bounds());
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        size_t rows = 0;
        for (int pass = 0; pass < kMaxLayoutPasses && rows == 0; ++pass) {
            window->layoutIfNeeded();
            ++layoutPasses;
            rows = laidOutRows(root);
        }
        benchmark::DoNotOptimize(rows);

        state.PauseTiming();
        rowsShown = rows;
        if (rows == 0) ++launchesWithoutRows;
        window->setHidden(true);
        window.reset();
        root.reset();
        // Each launch starts with no request in flight: the server drops the held ones and serves again
        // on the same port.
        server.stop();
        drainMainLoop(5);
        if (server.start(port) != port) {
            state.SkipWithError("cannot restart the local platform server");
            break;
        }
        state.ResumeTiming();
    }

    server.stop();
    drainMainLoop(5);
    state.counters["rows"] = static_cast<double>(rowsShown);
    state.counters["layoutPasses"] =
        benchmark::Counter(static_cast<double>(layoutPasses), benchmark::Counter::kAvgIterations);
    if (launchesWithoutRows > 0) state.SkipWithError("the hot-spot page showed no rows after layout");
}
BENCHMARK(BM_LaunchToStoredHomeScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

pid_t startApp(const std::string& app, const std::vector<std::string>& arguments = {}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{const_cast<char*>(app.c_str())};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    if (posix_spawn(&child, app.c_str(), &actions, nullptr, argv.data(), environ) != 0) child = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// A program built next to this one.
std::string builtProgram(const char* name) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : (self.parent_path() / name).string();
}

// The shared libraries a 64-bit program names in its dynamic section (as the loader maps them at exec).
std::vector<std::string> neededLibraries(const std::string& program) {
    std::ifstream file(program, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> names;
    if (bytes.size() < sizeof(Elf64_Ehdr)) return names;
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    const auto sectionAt = [&](size_t index) {
        Elf64_Shdr section{};
        const size_t offset = header.e_shoff + index * sizeof(Elf64_Shdr);
        if (offset + sizeof section <= bytes.size()) std::memcpy(&section, bytes.data() + offset, sizeof section);
        return section;
    };
    for (size_t index = 0; index < header.e_shnum; ++index) {
        const Elf64_Shdr dynamic = sectionAt(index);
        if (dynamic.sh_type != SHT_DYNAMIC) continue;
        const Elf64_Shdr strings = sectionAt(dynamic.sh_link);
        for (size_t at = dynamic.sh_offset; at + sizeof(Elf64_Dyn) <= dynamic.sh_offset + dynamic.sh_size;
             at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            std::memcpy(&entry, bytes.data() + at, sizeof entry);
            if (entry.d_tag == DT_NEEDED && strings.sh_offset + entry.d_un.d_val < bytes.size())
                names.emplace_back(bytes.data() + strings.sh_offset + entry.d_un.d_val);
        }
    }
    return names;
}

// The processor time an ended child used, its threads' user and system time together.
double processorSeconds(const rusage& usage) {
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct AnchorRun {
    double seconds = -1;  // from exec to its end; negative when it failed
    double processorSeconds = 0;
};

AnchorRun runAnchor(const std::string& anchor, const std::vector<std::string>& libraries) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = startApp(anchor, libraries);
    int status = 0;
    rusage usage{};
    if (child <= 0 || wait4(child, &status, 0, &usage) != child) return {};
    const double seconds = bench::secondsSince(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return {seconds, processorSeconds(usage)};
}

// True once the server has been asked for `path`; false if the app ended or the time ran out first.
bool waitForRequest(PlatformServer& server, const std::string& path, pid_t app, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!server.requestsTo(path).empty()) return true;
        int status = 0;
        if (waitpid(app, &status, WNOHANG) == app) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return false;
}

// The whole process, warm: from exec of the built app with a stored first page to the first row of the
// hot-spot page laid out. Its picture is not stored, so the row's picture request reaching the local
// platform is the mark that the row exists; the platform's answers are held for seconds, as above.
void BM_ProcessLaunchToStoredHomeScreen(benchmark::State& state) {
    const std::string app = builtProgram("carivo");
    if (app.empty() || access(app.c_str(), X_OK) != 0)
        return state.SkipWithError("the built app is not next to this program");
    const std::string anchor = builtProgram("bench_launch_anchor");
    if (access(anchor.c_str(), X_OK) != 0) return state.SkipWithError("the launch anchor is not next to this program");
    const std::vector<std::string> linkedLibraries = neededLibraries(app);
    if (linkedLibraries.empty()) return state.SkipWithError("the app names no shared libraries");
    std::vector<std::string> libraries = linkedLibraries;
    libraries.emplace_back(CurlLibrary::kFileName);
    BenchmarkHome home;
    if (!home.ready()) return state.SkipWithError("cannot create a temporary app home");
    PlatformServer server;
    const int port = startSlowPlatform(server);
    if (port <= 0) return state.SkipWithError("cannot start the local platform server");
    registerArchivableClasses();
    storePreviousLaunch(server, /*withPictures=*/false);
    const std::string firstRowPicture = picturePath(kCategories[0].name, 0);
    // Without a display SDL would probe drivers that load a GL stack for nothing: the window is SDL's
    // dummy one then, as in bench_window.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);

    int64_t launchesWithoutRows = 0;
    double appTotal = 0;
    double anchorTotal = 0;
    double appProcessorTotal = 0;
    double anchorProcessorTotal = 0;
    double linkedOnlyTotal = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = startApp(app);
        if (child <= 0) {
            state.SkipWithError("cannot start the built app");
            break;
        }
        if (!waitForRequest(server, firstRowPicture, child, 20)) ++launchesWithoutRows;
        appTotal += bench::secondsSince(start);

        state.PauseTiming();
        kill(child, SIGKILL);
        rusage usage{};
        wait4(child, nullptr, 0, &usage);
        appProcessorTotal += processorSeconds(usage);
        const AnchorRun anchorRun = runAnchor(anchor, libraries);
        if (anchorRun.seconds < 0) {
            state.SkipWithError("the launch anchor failed");
            break;
        }
        anchorTotal += anchorRun.seconds;
        anchorProcessorTotal += anchorRun.processorSeconds;
        const AnchorRun linkedOnlyRun = runAnchor(anchor, linkedLibraries);
        if (linkedOnlyRun.seconds < 0) {
            state.SkipWithError("the launch anchor failed");
            break;
        }
        linkedOnlyTotal += linkedOnlyRun.seconds;
        server.stop();
        server.clearRequests();
        if (server.start(port) != port) {
            state.SkipWithError("cannot restart the local platform server");
            break;
        }
        state.ResumeTiming();
    }
    server.stop();
    const double iterations = static_cast<double>(state.iterations());
    state.counters["appMs"] = iterations > 0 ? appTotal * 1000 / iterations : 0;
    state.counters["anchorMs"] = iterations > 0 ? anchorTotal * 1000 / iterations : 0;
    state.counters["ratio"] = anchorTotal > 0 ? appTotal / anchorTotal : 0;
    state.counters["linkedOnlyMs"] = iterations > 0 ? linkedOnlyTotal * 1000 / iterations : 0;
    state.counters["ratioOverLinkedOnly"] = linkedOnlyTotal > 0 ? appTotal / linkedOnlyTotal : 0;
    // Processor time (all threads, the app's until it is stopped at the mark): what a busy machine shares out.
    state.counters["appCpuMs"] = iterations > 0 ? appProcessorTotal * 1000 / iterations : 0;
    state.counters["anchorCpuMs"] = iterations > 0 ? anchorProcessorTotal * 1000 / iterations : 0;
    state.counters["cpuRatio"] = anchorProcessorTotal > 0 ? appProcessorTotal / anchorProcessorTotal : 0;
    state.counters["libraries"] = static_cast<double>(libraries.size());
    if (launchesWithoutRows > 0) state.SkipWithError("the app showed no hot-spot row");
}
BENCHMARK(BM_ProcessLaunchToStoredHomeScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
