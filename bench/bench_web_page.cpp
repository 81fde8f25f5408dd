#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Foundation/NSRunLoop.h"
#include "Foundation/NSURL.h"
#include "Foundation/NSURLRequest.h"
#include "PlatformServer.h"
#include "UIKit/PageProcess.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIWebView.h"
#include "UIKit/WebPageView.h"
#include "support/BenchSupport.h"
#include "support/ProcessProbes.h"

// A plain page in a 375 × 603 web view, drawn by the browser its page process drives, served over loopback by the
// in-process platform server:
//   BM_LoadUntilFirstScreen/1 (/0): from loadRequest until a frame with the page's content reached the app, with the
//     spare page process ready (none: the view made and the spare killed just before, so the browser starts then),
//     with the main thread's longest wait meanwhile;
//   BM_ScrollStep, BM_ZoomStep: from a wheel notch (Ctrl + wheel, ×1.25 in and back out) handed to the view until the
//     view drew it (the time; the view moves the latest frame by a scroll step itself, a zoom step waits for the
//     browser's frame) and until a frame with the changed scroll (scale) reached the app (frame_median_ms), with the
//     processor time the page's family took per step; /0 takes the steps one after another, /500 lets the page rest
//     half a second before each (a first step);
//   BM_FamilyProcessor/page/scale: the processor time the shown page's family takes over 5 s with the page still (0),
//     a box of it moving all the while (1) or a spinner turning (2), in a window at 1 or 2 pixels a point, with the
//     frames that reached the app meanwhile, and the processor time of the spare family and of the app;
//   BM_EngineAlone/page/scale: the same pages in the browser alone (no page process, no capture): its processor time;
//   BM_StillPageWatch: the processor time over 60 s with the page still of the shown page's own page process (which
//     watches its family's bounds), of its family, of the spare family (asleep), of the app (the benchmark's process:
//     the in-process platform server and this harness's run-loop polling included) and of its main thread;
//   BM_FastAllocationPeak: the most a page's family holds before it is killed at its memory bound, for a page taking
//     memory as fast as it can;
//   BM_IdleFamilyMemory: the resident memory of the shown page's process group (page process, browser, renderers,
//     utility processes), idle, and of every page family of the app's (the spare's included).

namespace {

// How long a result may take before the iteration counts as failed.
constexpr double kWait = 60;

const std::string kPage = [] {
    std::string page =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>关于我们</title><style>"
        "body{margin:0;font:16px/1.6 sans-serif}#bar{height:60px;background:#3366cc;color:#fff;padding:0 16px}"
        "p{margin:12px 16px}</style></head><body><div id=\"bar\"><h1 style=\"margin:0;font-size:20px\">关于我们"
        "</h1></div>";
    for (int i = 0; i < 60; ++i) {
        page += "<p>第" + std::to_string(i + 1) +
                "段：本平台连接捐赠人与公益项目，每一笔善款的去向都公开可查。The platform publishes every "
                "project's spending; <a href=\"/more\">read more</a>.</p>";
    }
    return page + "</body></html>";
}();

// The same page with a box moving across it for good (each of its frames is painted anew).
const std::string kMovingPage = [] {
    std::string page = kPage;
    page.insert(page.find("</style>"),
                "#box{position:fixed;top:120px;left:0;width:40px;height:40px;background:#e07020;"
                "animation:move 2s linear infinite alternate}@keyframes move{to{left:300px}}");
    page.insert(page.find("</body>"), "<div id=\"box\"></div>");
    return page;
}();

// The same page with a spinner turning for good (a ring rotated by the compositor).
const std::string kSpinnerPage = [] {
    std::string page = kPage;
    page.insert(page.find("</style>"),
                "#spin{position:fixed;top:200px;left:160px;width:40px;height:40px;border:6px solid #ddd;"
                "border-top-color:#3366cc;border-radius:50%;animation:spin 1s linear infinite}"
                "@keyframes spin{to{transform:rotate(360deg)}}");
    page.insert(page.find("</body>"), "<div id=\"spin\"></div>");
    return page;
}();

const char* const kPagePaths[] = {"/about.html", "/moving.html", "/spinner.html"};

bool isBarColour(std::optional<uint32_t> pixel) {
    if (!pixel) return false;
    const int red = (*pixel >> 16) & 0xff, green = (*pixel >> 8) & 0xff, blue = *pixel & 0xff;
    return std::abs(red - 0x33) <= 12 && std::abs(green - 0x66) <= 12 && std::abs(blue - 0xcc) <= 12;
}

// The resident memory of a process group and of its members, from /proc.
struct FamilyMemory {
    double residentMB = 0;
    double proportionalMB = 0;  // shared pages divided among the processes that map them
    int processes = 0;
};

// Field 5 of /proc/<pid>/stat (after the name in parentheses) is the process group, field 4 the parent.
bool readStat(const std::filesystem::path& folder, pid_t& parent, pid_t& group) {
    std::ifstream stat(folder / "stat");
    std::string field;
    if (!std::getline(stat, field, ')')) return false;
    char state = 0;
    return static_cast<bool>(stat >> state >> parent >> group);
}

double residentMBOf(const std::filesystem::path& folder) {
    std::ifstream statm(folder / "statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Every process group led by a child of this process (each page process leads its family's) with its memory.
std::map<pid_t, FamilyMemory> pageFamilies() {
    std::map<pid_t, FamilyMemory> families;
    std::map<pid_t, pid_t> groupOf;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        pid_t parent = 0, group = 0;
        if (!readStat(entry.path(), parent, group)) continue;
        groupOf[std::atoi(name.c_str())] = group;
        if (parent == getpid() && group == std::atoi(name.c_str())) families[group];
    }
    for (const auto& [pid, group] : groupOf) {
        auto family = families.find(group);
        if (family == families.end()) continue;
        const std::string folder = "/proc/" + std::to_string(pid);
        family->second.residentMB += residentMBOf(folder);
        family->second.proportionalMB += bench::statusKB(folder + "/smaps_rollup", "Pss:") / 1024.0;
        ++family->second.processes;
    }
    return families;
}

// The processor time (user and system) every process of the group has taken so far, from /proc (fields 14 and 15 of
// stat; processes that ended meanwhile are not counted).
double familyProcessorSeconds(pid_t group) {
    double ticks = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string field;
        if (!std::getline(stat, field, ')')) continue;
        std::vector<std::string> fields;
        while (stat >> field) fields.push_back(field);
        // fields[0] is the state (field 3): the group is field 5, user and system time fields 14 and 15.
        if (fields.size() < 13 || std::atoi(fields[2].c_str()) != group) continue;
        ticks += std::atof(fields[11].c_str()) + std::atof(fields[12].c_str());
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The median and the longest of the iterations' times, in milliseconds, beside Google Benchmark's mean.
void reportSpread(benchmark::State& state, std::vector<double> seconds) {
    if (seconds.empty()) return;
    std::sort(seconds.begin(), seconds.end());
    state.counters["median_ms"] = seconds[seconds.size() / 2] * 1000;
    state.counters["longest_ms"] = seconds.back() * 1000;
}

class WebBench {
public:
    WebBench() {
        NSRunLoop::main().adoptCurrentThreadAsMain();
        server_.start();
        ScriptedAnswer answer = ScriptedAnswer::withBody(kPage);
        answer.contentType = "text/html; charset=utf-8";
        server_.script("/about.html", answer);
        ScriptedAnswer moving = ScriptedAnswer::withBody(kMovingPage);
        moving.contentType = "text/html; charset=utf-8";
        server_.script("/moving.html", moving);
        ScriptedAnswer spinner = ScriptedAnswer::withBody(kSpinnerPage);
        spinner.contentType = "text/html; charset=utf-8";
        server_.script("/spinner.html", spinner);
    }
    ~WebBench() {
        webView_ = nullptr;
        PageProcess::shutdown();
        server_.stop();
    }

    void makeView() {
        webView_ = UIWebView::create(CGRectMake(0, 0, 375, 603));
        webView_->layoutIfNeeded();
    }
    // Loads the page and runs until its first screen with content came: the seconds it took, or a negative number.
    double loadUntilFirstScreen(const std::string& path = "/about.html") {
        const auto start = std::chrono::steady_clock::now();
        webView_->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(server_.baseURL() + path)));
        const uint64_t framesBefore = pageView()->frameCount();
        const bool drawn = NSRunLoop::main().runUntil(
            [&] {
                return pageView()->frameCount() > framesBefore && isBarColour(pageView()->colorAtPoint({300, 50}));
            },
            kWait);
        const double seconds = bench::secondsSince(start);
        NSRunLoop::main().runUntil([&] { return !webView_->isLoading(); }, kWait);
        return drawn ? seconds : -1;
    }
    // Lets the spare page process start its browser, and the page settle.
    static void idle(double seconds) {
        NSRunLoop::main().runUntil([] { return false; }, seconds);
    }
    // Runs the input, waits until the view draws its step (`shown` holds; the view is then drawn once, as the window
    // would), then until a frame for which `changed` holds reached the app: the seconds to each, or -1.
    template <typename Input, typename Shown, typename Changed>
    std::pair<double, double> untilShownAndFrame(Input input, Shown shown, Changed changed) {
        const auto start = std::chrono::steady_clock::now();
        input();
        const bool drawn = NSRunLoop::main().runUntil(shown, kWait);
        if (drawn) drawOnce();
        const double shownSeconds = drawn ? bench::secondsSince(start) : -1;
        const bool came = NSRunLoop::main().runUntil(changed, kWait);
        return {shownSeconds, came ? bench::secondsSince(start) : -1};
    }
    void drawOnce() const {
        const CGSize size = pageView()->bounds().size;
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(size.width), static_cast<int>(size.height));
        cairo_t* cr = cairo_create(surface);
        pageView()->drawPage(cr, pageView()->bounds());
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }

    std::shared_ptr<WebPageView> pageView() const { return webView_->pageView(); }
    std::shared_ptr<UIWebView> webView() const { return webView_; }
    void serve(const std::string& path, const std::string& html) {
        ScriptedAnswer answer = ScriptedAnswer::withBody(html);
        answer.contentType = "text/html; charset=utf-8";
        server_.script(path, answer);
    }
    void load(const std::string& path) {
        webView_->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(server_.baseURL() + path)));
    }
    std::string address(const std::string& path) const { return server_.baseURL() + path; }

private:
    PlatformServer server_;
    std::shared_ptr<UIWebView> webView_;
};

}  // namespace

static void BM_LoadUntilFirstScreen(benchmark::State& state) {
    bench::SilencedStderr quiet;
    bench::BenchmarkHome home;
    const bool spareReady = state.range(0) != 0;
    WebBench web;
    double failed = 0;
    bench::MainThreadProbe::Wait longest;
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        if (spareReady) {
            web.makeView();
            WebBench::idle(3);
        } else {
            PageProcess::shutdown();
            web.makeView();
        }
        bench::MainThreadProbe probe;
        state.ResumeTiming();
        const double seconds = web.loadUntilFirstScreen();
        state.PauseTiming();
        failed += seconds < 0 ? 1 : 0;
        state.SetIterationTime(seconds < 0 ? kWait : seconds);
        times.push_back(seconds < 0 ? kWait : seconds);
        if (probe.longestWait().seconds > longest.seconds) longest = probe.longestWait();
        state.ResumeTiming();
    }
    state.counters["main_thread_longest_wait_ms"] = longest.seconds * 1000;
    state.counters["main_thread_busy_in_it_ms"] = longest.busySeconds * 1000;
    state.counters["main_thread_queued_in_it_ms"] = longest.queuedSeconds * 1000;
    state.counters["failed"] = failed;
    reportSpread(state, times);
}
BENCHMARK(BM_LoadUntilFirstScreen)->Arg(1)->Arg(0)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

// Makes the view, lets the spare's browser start, and shows the plain page: false when it did not show.
bool showWithSpareReady(WebBench& web, const std::string& path = "/about.html") {
    web.makeView();
    WebBench::idle(3);
    return web.loadUntilFirstScreen(path) >= 0;
}

// Shows the page, then times each step (`input(iteration)`) until the view drew it (`shown(iteration)`: the view
// moves the latest frame by a scroll step itself where it knows where the step goes), and until a frame for which
// `changed(iteration)` holds reached the app, beside the processor time the page's family (page process, browser and
// its children) took per step. The benchmark's argument is the milliseconds the page rests before each step.
template <typename Input, typename Shown, typename Changed>
void measureSteps(benchmark::State& state, Input input, Shown shown, Changed changed) {
    bench::SilencedStderr quiet;
    bench::BenchmarkHome home;
    WebBench web;
    const bool ready = showWithSpareReady(web);
    WebBench::idle(1);
    double failed = ready ? 0 : 1;
    std::vector<double> times, frameTimes;
    const pid_t family = web.pageView()->processID();
    const double processorBefore = familyProcessorSeconds(family);
    int step = 0;
    const double rest = static_cast<double>(state.range(0)) / 1000;
    for (auto _ : state) {
        if (rest > 0) WebBench::idle(rest);
        auto view = web.pageView();
        const auto [seconds, frameSeconds] = web.untilShownAndFrame(
            [&] { input(*view, step); }, [&] { return shown(*view, step); }, [&] { return changed(*view, step); });
        failed += seconds < 0 || frameSeconds < 0 ? 1 : 0;
        state.SetIterationTime(seconds < 0 ? kWait : seconds);
        times.push_back(seconds < 0 ? kWait : seconds);
        frameTimes.push_back(frameSeconds < 0 ? kWait : frameSeconds);
        ++step;
    }
    state.counters["family_cpu_ms_per_step"] =
        step > 0 ? (familyProcessorSeconds(family) - processorBefore) * 1000 / step : 0;
    state.counters["failed"] = failed;
    reportSpread(state, times);
    std::sort(frameTimes.begin(), frameTimes.end());
    if (!frameTimes.empty()) {
        state.counters["frame_median_ms"] = frameTimes[frameTimes.size() / 2] * 1000;
        state.counters["frame_longest_ms"] = frameTimes.back() * 1000;
    }
}

// The page's scroll as the view draws it: its latest frame's, and the view's lead on it.
double shownScrollY(const WebPageView& view) {
    return view.pageScroll().y - view.pageShift().offset.y / view.pageScale();
}

static void BM_ScrollStep(benchmark::State& state) {
    double from = 0, shownFrom = 0;
    measureSteps(
        state,
        [&](WebPageView& view, int step) {
            from = view.pageScroll().y;
            shownFrom = shownScrollY(view);
            view.scrollFromUser({180, 300}, {0, step % 2 == 0 ? 48.0 : -48.0});
        },
        [&](WebPageView& view, int) { return std::fabs(shownScrollY(view) - shownFrom) >= 1; },
        [&](WebPageView& view, int) { return std::fabs(view.pageScroll().y - from) >= 1; });
}
BENCHMARK(BM_ScrollStep)->Arg(0)->Arg(500)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

static void BM_ZoomStep(benchmark::State& state) {
    double from = 0, shownFrom = 0;
    const auto shownScale = [](const WebPageView& view) { return view.pageScale() * view.pageShift().ratio; };
    measureSteps(
        state,
        [&](WebPageView& view, int step) {
            from = view.pageScale();
            shownFrom = shownScale(view);
            view.zoomFromUser({180, 300}, step % 2 == 0 ? 1.25 : 0.8);
        },
        [&](WebPageView& view, int) { return std::fabs(shownScale(view) - shownFrom) >= 0.01; },
        [&](WebPageView& view, int) { return std::fabs(view.pageScale() - from) >= 0.01; });
}
BENCHMARK(BM_ZoomStep)->Arg(0)->Arg(500)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

// The processor time of every page family of the app's but `shown` (the spare's).
double otherFamiliesProcessorSeconds(pid_t shown) {
    double seconds = 0;
    for (const auto& [group, family] : pageFamilies())
        if (group != shown) seconds += familyProcessorSeconds(group);
    return seconds;
}

static void BM_FamilyProcessor(benchmark::State& state) {
    bench::SilencedStderr quiet;
    bench::BenchmarkHome home;
    UIScreen::mainScreen()->setNativeScale(static_cast<double>(state.range(1)));
    WebBench web;
    PageProcess::shutdown();  // a spare of another scale
    const bool shown = showWithSpareReady(web, kPagePaths[state.range(0)]);
    WebBench::idle(8);  // the next spare starts meanwhile
    constexpr double kSeconds = 5;
    const pid_t family = web.pageView()->processID();
    for (auto _ : state) {
        const double before = familyProcessorSeconds(family);
        const double othersBefore = otherFamiliesProcessorSeconds(family);
        const double ownBefore = bench::processorSeconds();
        const uint64_t framesBefore = web.pageView()->frameCount();
        WebBench::idle(kSeconds);
        state.counters["family_cpu_ms_per_s"] = (familyProcessorSeconds(family) - before) * 1000 / kSeconds;
        state.counters["spare_cpu_ms_per_s"] = (otherFamiliesProcessorSeconds(family) - othersBefore) * 1000 / kSeconds;
        state.counters["app_cpu_ms_per_s"] = (bench::processorSeconds() - ownBefore) * 1000 / kSeconds;
        state.counters["frames_per_s"] = double(web.pageView()->frameCount() - framesBefore) / kSeconds;
    }
    state.counters["failed"] = shown ? 0 : 1;
    UIScreen::mainScreen()->setNativeScale(0);
}
BENCHMARK(BM_FamilyProcessor)
    ->ArgsProduct({{0, 1, 2}, {1, 2}})
    ->ArgNames({"page", "scale"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The browser alone, as a person would start it, showing the page at the view's size and the scale: no page process,
// no screencast, nothing read back.
static void BM_EngineAlone(benchmark::State& state) {
    bench::SilencedStderr quiet;
    bench::BenchmarkHome home;
    WebBench web;
    PageProcess::shutdown();
    const std::string profile = bench::makeTemporaryHome();
    std::vector<std::string> arguments = {"/usr/bin/chromium-headless-shell",
                                          "--headless",
                                          "--disable-gpu",
                                          "--hide-scrollbars",
                                          "--no-first-run",
                                          "--user-data-dir=" + profile,
                                          "--window-size=375,603",
                                          "--force-device-scale-factor=" + std::to_string(state.range(1)),
                                          web.address(kPagePaths[state.range(0)])};
    if (geteuid() == 0) arguments.insert(arguments.begin() + 1, "--no-sandbox");
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t engine = -1;
    const bool started = posix_spawn(&engine, argv[0], nullptr, &attributes, argv.data(), environ) == 0;
    posix_spawnattr_destroy(&attributes);
    WebBench::idle(4);  // it starts and draws the page
    constexpr double kSeconds = 5;
    for (auto _ : state) {
        const double before = started ? familyProcessorSeconds(engine) : 0;
        WebBench::idle(kSeconds);
        state.counters["engine_cpu_ms_per_s"] =
            started ? (familyProcessorSeconds(engine) - before) * 1000 / kSeconds : 0;
    }
    if (started) {
        kill(-engine, SIGKILL);
        waitpid(engine, nullptr, 0);
    }
    std::error_code error;
    std::filesystem::remove_all(profile, error);
    state.counters["failed"] = started ? 0 : 1;
}
BENCHMARK(BM_EngineAlone)
    ->ArgsProduct({{0, 1, 2}, {1, 2}})
    ->ArgNames({"page", "scale"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The processor time (user and system) one process has taken so far.
double processProcessorSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    if (!std::getline(stat, field, ')')) return 0;
    std::vector<std::string> fields;
    while (stat >> field) fields.push_back(field);
    if (fields.size() < 13) return 0;
    return (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The processes of a group now (a scan of /proc).
std::vector<pid_t> groupMembers(pid_t group) {
    std::vector<pid_t> members;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        pid_t parent = 0, member = 0;
        if (readStat(entry.path(), parent, member) && member == group) members.push_back(std::atoi(name.c_str()));
    }
    return members;
}

// The processor time (run time, to the nanosecond) the threads of every process of a group have taken so far, or of
// one process (`group` false): the threads that ended meanwhile are not counted.
double runSeconds(pid_t pid, bool group) {
    double nanoseconds = 0;
    const std::vector<pid_t> processes = group ? groupMembers(pid) : std::vector<pid_t>{pid};
    for (const pid_t process : processes) {
        std::error_code error;
        for (const auto& task :
             std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/task", error)) {
            std::ifstream schedstat(task.path() / "schedstat");
            double ran = 0;
            if (schedstat >> ran) nanoseconds += ran;
        }
    }
    return nanoseconds / 1e9;
}

double mainThreadRunSeconds() {
    std::ifstream schedstat("/proc/self/task/" + std::to_string(getpid()) + "/schedstat");
    double ran = 0;
    schedstat >> ran;
    return ran / 1e9;
}

static void BM_StillPageWatch(benchmark::State& state) {
    bench::SilencedStderr quiet;
    bench::BenchmarkHome home;
    WebBench web;
    const bool shown = showWithSpareReady(web);
    WebBench::idle(8);  // the next spare starts, settles and sleeps meanwhile
    constexpr double kSeconds = 60;
    const pid_t page = web.pageView()->processID();
    pid_t spare = 0;
    for (const auto& [group, family] : pageFamilies())
        if (group != page) spare = group;
    for (auto _ : state) {
        const double pageBefore = runSeconds(page, false);
        const double familyBefore = runSeconds(page, true);
        const double spareBefore = spare > 0 ? runSeconds(spare, true) : 0;
        const double appBefore = bench::processorSeconds();
        const double mainBefore = mainThreadRunSeconds();
        WebBench::idle(kSeconds);
        state.counters["page_process_cpu_ms_per_s"] = (runSeconds(page, false) - pageBefore) * 1000 / kSeconds;
        state.counters["family_cpu_ms_per_s"] = (runSeconds(page, true) - familyBefore) * 1000 / kSeconds;
        state.counters["spare_cpu_ms_per_s"] =
            spare > 0 ? (runSeconds(spare, true) - spareBefore) * 1000 / kSeconds : -1;
        state.counters["app_cpu_ms_per_s"] = (bench::processorSeconds() - appBefore) * 1000 / kSeconds;
        state.counters["app_main_cpu_ms_per_s"] = (mainThreadRunSeconds() - mainBefore) * 1000 / kSeconds;
    }
    state.counters["failed"] = shown ? 0 : 1;
}
BENCHMARK(BM_StillPageWatch)->Iterations(1)->Unit(benchmark::kMillisecond);

// A page that takes memory as fast as its script can (32 MB a step) until its family is killed at its bound: the
// most the family held (resident, summed as the watch sums it, read every 2 ms beside the page) against the bound.
static void BM_FastAllocationPeak(benchmark::State& state) {
    bench::SilencedStderr quiet;
    bench::BenchmarkHome home;
    WebBench web;
    web.serve("/greedy.html",
              "<script>const kept = []; try { for (;;) kept.push(new Uint8Array(32 << 20).fill(1)) } catch (e) {}"
              " for (;;) {}</script>");
    web.makeView();
    WebBench::idle(3);
    constexpr double kBoundMB = 1536;
    for (auto _ : state) {
        web.load("/greedy.html");
        pid_t family = -1;
        NSRunLoop::main().runUntil([&] { return (family = web.pageView()->processID()) > 0; }, kWait);
        std::atomic<bool> done = false;
        double peakMB = 0;
        std::thread sampler([&] {
            std::vector<pid_t> members;
            auto lastScan = std::chrono::steady_clock::now() - std::chrono::seconds(1);
            while (!done) {
                if (std::chrono::steady_clock::now() - lastScan > std::chrono::milliseconds(100)) {
                    members = groupMembers(family);
                    lastScan = std::chrono::steady_clock::now();
                }
                double mb = 0;
                for (pid_t pid : members) mb += residentMBOf("/proc/" + std::to_string(pid));
                peakMB = std::max(peakMB, mb);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        const bool failed = NSRunLoop::main().runUntil([&] { return !web.webView()->isLoading(); }, kWait * 2);
        done = true;
        sampler.join();
        state.counters["peak_mb"] = peakMB;
        state.counters["peak_over_bound"] = peakMB / kBoundMB;
        state.counters["failed"] = failed && !web.pageView()->hasPage() ? 0 : 1;
    }
}
BENCHMARK(BM_FastAllocationPeak)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_IdleFamilyMemory(benchmark::State& state) {
    bench::SilencedStderr quiet;
    bench::BenchmarkHome home;
    WebBench web;
    const bool shown = showWithSpareReady(web);
    for (auto _ : state) {
        WebBench::idle(3);
        const auto families = pageFamilies();
        const pid_t page = web.pageView()->processID();
        double allMB = 0, allPssMB = 0;
        for (const auto& [group, family] : families) {
            allMB += family.residentMB;
            allPssMB += family.proportionalMB;
        }
        const auto pageFamily = families.find(page);
        state.counters["page_family_mb"] = pageFamily == families.end() ? 0 : pageFamily->second.residentMB;
        state.counters["page_family_processes"] = pageFamily == families.end() ? 0 : pageFamily->second.processes;
        state.counters["page_family_pss_mb"] = pageFamily == families.end() ? 0 : pageFamily->second.proportionalMB;
        state.counters["all_families_mb"] = allMB;
        state.counters["all_families_pss_mb"] = allPssMB;
        state.counters["families"] = static_cast<double>(families.size());
        state.counters["app_mb"] = residentMBOf("/proc/self");
    }
    state.counters["failed"] = shown ? 0 : 1;
}
BENCHMARK(BM_IdleFamilyMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
