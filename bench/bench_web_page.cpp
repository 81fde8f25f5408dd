#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Foundation/Dispatch.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSURL.h"
#include "Foundation/NSURLRequest.h"
#include "Foundation/NSURLSession.h"
#include "Pages/WebPageLayout.h"
#include "PlatformServer.h"
#include "UIKit/PageProcess.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIScrollView.h"
#include "UIKit/UITouchTracker.h"
#include "UIKit/UIWebView.h"
#include "UIKit/WebPageView.h"
#include "support/BenchSupport.h"
#include "support/HostilePages.h"
#include "support/ProcessProbes.h"

// Pages are laid out and drawn in a page process of their own. For each costly shape (the hostile ones the tests
// share, and 1,000 KB of a list, of a table and of linked items), shown as a link's target over the network: how
// long until the page or its failure, the main thread's longest wait meanwhile, the app's own memory growth and the
// page process's peak (its VmHWM, read until it ends). And a plain page: how long from loading it until its first
// screen is drawn, beside the same page laid out and drawn in the app's own process (as before).

namespace {

const std::string kHead = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>爱心手册</title></head><body>";

// A page of `bytes` or a little more: headed items of linked text, a list and a small table each.
std::string bigPage(size_t bytes) {
    std::string page =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>项目进展汇编</title><style>"
        ".item{margin:4px 0;padding:6px;border-bottom:1px solid #ddd}.item h3{font-size:15px}"
        ".meta{color:#888;font-size:12px}table{width:100%}</style></head><body>";
    for (int item = 0; page.size() < bytes; ++item) {
        const std::string n = std::to_string(item);
        page += "<div class=\"item\"><h3><a href=\"/projects/" + n + "\">第" + n +
                "条 公益项目进展报告</a></h3><p>本期资助山区学校 <b>" + n +
                "</b> 名学生完成学业，志愿者走访了每一户家庭。The fund reports its spending every quarter; "
                "<a href=\"/reports/" +
                n + "\">read the report</a>. <span class=\"meta\">2024-05-0" + std::to_string(item % 9 + 1) +
                "</span></p><ul><li>营养午餐 1200 份</li><li>学习用品 300 套</li></ul><table><tr><td>收入</td><td>" +
                n + "00 元</td><td>支出</td><td>" + n + "0 元</td></tr></table></div>\n";
    }
    return page + "</body></html>";
}

std::string listPage(size_t bytes) {
    std::string page = kHead + "<ul>";
    for (int item = 0; page.size() < bytes; ++item)
        page += "<li>第" + std::to_string(item) + "条 项目进展：营养午餐已送达 item</li>";
    return page + "</ul></body></html>";
}

std::string tablePage(size_t bytes) {
    std::string page = kHead + "<table>";
    for (int row = 0; page.size() < bytes; ++row)
        page += "<tr><td>" + std::to_string(row) + "</td><td>收入</td><td>" + std::to_string(row * 7) + " 元</td></tr>";
    return page + "</table></body></html>";
}

std::vector<HostilePage> costlyPages() {
    std::vector<HostilePage> pages = hostilePages();
    pages.push_back({"list 1000 KB", listPage(1000 * 1024)});
    pages.push_back({"table 1000 KB", tablePage(1000 * 1024)});
    pages.push_back({"linked items 1000 KB", bigPage(1000 * 1024)});
    return pages;
}

const std::string kPlainPage =
    kHead +
    "<h1>帮助中心</h1><p>如何捐款？在项目详情页点击我要捐款，选择金额和支付方式即可完成捐款。</p>"
    "<ul><li>善款去了哪里？</li><li>如何查看项目进展？</li></ul><p><a href=\"/about.html\">关于我们</a></p>"
    "</body></html>";

long residentKB() { return bench::statusKB("/proc/self/status", "VmRSS:"); }

struct Shown {
    bool laidOut = false;
    bench::MainThreadProbe::Wait longestMainThreadWait;
    double secondsToEnd = 0;  // until the page or its failure shows
    double appGrowthMB = 0;
    double processPeakMB = 0;
};

// The page comes over the network as a link's target would; the web view goes once the page has loaded.
Shown showAndClose(PlatformServer& server, const HostilePage& page) {
    ScriptedAnswer answer = ScriptedAnswer::withBody(page.html);
    answer.contentType = "text/html; charset=utf-8";
    server.script("/big.html", answer);
    Shown shown;
    const long before = residentKB();
    {
        bench::MainThreadProbe probe;
        auto webView = UIWebView::create(CGRectMake(0, 0, 375, 667));
        webView->setScalesPageToFit(page.scalesToFit);
        const auto start = std::chrono::steady_clock::now();
        webView->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(server.baseURL() + "/big.html")));
        bench::ProcessWatch watch;
        NSRunLoop::main().runUntil(
            [&] {
                watch.follow(webView->pageView()->processID());
                return !webView->isLoading();
            },
            600);
        shown.secondsToEnd = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        NSRunLoop::main().runUntil([] { return PageProcess::unfinishedCount() == 0; }, 60);  // its first bands
        NSRunLoop::main().runUntil([] { return false; }, 0.05);  // the probe's posts behind the page
        shown.laidOut =
            webView->pageView()->hasPage() && webView->isLoading() == false && webView->pageView()->pageHeight() > 0;
        shown.longestMainThreadWait = probe.longestWait();
        shown.processPeakMB = watch.peakMB();
        shown.appGrowthMB = (residentKB() - before) / 1024.0;
    }  // the screen closes
    server.clearScripts();
    NSRunLoop::main().runUntil([] { return false; }, 0.05);
    return shown;
}

void reportMainThreadWait(benchmark::State& state, const bench::MainThreadProbe::Wait& wait) {
    state.counters["main_thread_block_ms"] = wait.seconds * 1000;
    state.counters["main_thread_busy_in_block_ms"] = wait.busySeconds * 1000;
    state.counters["main_thread_queued_in_block_ms"] = wait.queuedSeconds * 1000;
}

void startWarm(PlatformServer& server) {
    NSRunLoop::main().adoptCurrentThreadAsMain();
    server.start();
    showAndClose(server, {"warm", bigPage(64 * 1024)});
}

}  // namespace

static void BM_ShowCostlyPageShape(benchmark::State& state) {
    bench::SilencedStderr quiet;
    PlatformServer server;
    startWarm(server);
    const HostilePage page = costlyPages().at(static_cast<size_t>(state.range(0)));
    state.SetLabel(page.name + ", " + std::to_string(page.html.size() / 1024) + " KB");
    for (auto _ : state) {
        const Shown shown = showAndClose(server, page);
        state.counters["shown"] = shown.laidOut;
        state.counters["seconds_to_page_or_failure"] = shown.secondsToEnd;
        reportMainThreadWait(state, shown.longestMainThreadWait);
        state.counters["app_growth_MB"] = shown.appGrowthMB;
        state.counters["process_peak_MB"] = shown.processPeakMB;
    }
    PageProcess::shutdown();
    server.stop();
}
BENCHMARK(BM_ShowCostlyPageShape)
    ->ArgName("shape")
    ->DenseRange(0, 14)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

namespace {

// A page whose pictures are fetched by the app and laid out by its process as they come: the view stays until
// every picture has come and been laid out (or given up). The page process's processor time and peak, the app's
// growth and the main thread's longest wait meanwhile.
struct Pictured {
    double seconds = 0;
    double processSeconds = 0;
    double processPeakMB = 0;
    double appGrowthMB = 0;
    bench::MainThreadProbe::Wait longestMainThreadWait;
    bool shown = false;
    bool processLives = false;  // not ended by a limit
    uint64_t layouts = 0;
};

Pictured showUntilPicturesLaidOut(PlatformServer& server, const std::string& address) {
    Pictured result;
    const long before = residentKB();
    {
        bench::MainThreadProbe probe;
        bench::ProcessWatch watch;
        auto webView = UIWebView::create(CGRectMake(0, 0, 375, 667));
        const auto start = std::chrono::steady_clock::now();
        webView->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(server.baseURL() + address)));
        const auto settled = [&] {
            watch.follow(webView->pageView()->processID());
            return !webView->isLoading() && NSURLSessionTask::unfinishedCount() == 0 &&
                   PageProcess::unfinishedCount() == 0;
        };
        // Settled for a while: a picture's bytes reach the process a turn of the main loop after its fetch ends.
        while (NSRunLoop::main().runUntil(settled, 600) &&
               NSRunLoop::main().runUntil([&] { return !settled(); }, 0.2)) {}
        result.seconds = bench::secondsSince(start);
        result.shown = webView->pageView()->hasPage();
        result.processLives = webView->pageView()->processID() > 0;
        result.layouts = webView->pageView()->layoutGeneration();
        result.processSeconds = watch.processorSeconds();
        result.processPeakMB = watch.peakMB();
        result.longestMainThreadWait = probe.longestWait();
        result.appGrowthMB = (residentKB() - before) / 1024.0;
    }
    server.clearScripts();
    NSRunLoop::main().runUntil([] { return false; }, 0.05);
    return result;
}

void reportPictured(benchmark::State& state, const Pictured& shown) {
    state.counters["shown"] = shown.shown;
    state.counters["process_lives"] = shown.processLives;
    state.counters["layouts"] = double(shown.layouts);
    state.counters["seconds_to_pictures"] = shown.seconds;
    state.counters["process_cpu_s"] = shown.processSeconds;
    state.counters["process_peak_MB"] = shown.processPeakMB;
    state.counters["app_growth_MB"] = shown.appGrowthMB;
    reportMainThreadWait(state, shown.longestMainThreadWait);
}

ScriptedAnswer pngAnswer(int width, int height, double delaySeconds) {
    auto picture = std::make_shared<UIImage>(width, height, std::vector<uint32_t>(size_t(width) * height, 0xFF3366CCu));
    ScriptedAnswer png = ScriptedAnswer::delayed(delaySeconds, picture->pngData().value_or(""));
    png.contentType = "image/png";
    return png;
}

void scriptPage(PlatformServer& server, const std::string& address, const std::string& html) {
    ScriptedAnswer page = ScriptedAnswer::withBody(html);
    page.contentType = "text/html; charset=utf-8";
    server.script(address, page);
}

}  // namespace

// A list of 60,000 items (as many as fit in the largest page a web view takes) under 20 small pictures (without sizes:
// each one moves the list) that come one after another, the argument `ms` apart. The process lays the page out again at
// most once at a time: the pictures that come during a layout wait for the next one.
static void BM_ShowLongListWhosePicturesTrickleIn(benchmark::State& state) {
    const double spacing = state.range(0) / 1000.0;
    bench::SilencedStderr quiet;
    PlatformServer server;
    startWarm(server);
    for (auto _ : state) {
        std::string html = kHead;
        for (int i = 0; i < 20; ++i) {
            const std::string address = "/trickle/" + std::to_string(i) + ".png";
            server.script(address, pngAnswer(96, 64, spacing * (i + 1)));
            html += "<img src=\"" + address + "\">";
        }
        html += "<ul>";
        for (int item = 0; item < 60'000; ++item) html += "<li>" + std::to_string(item) + "</li>";
        scriptPage(server, "/trickle.html", html + "</ul></body></html>");
        state.SetLabel(std::to_string(html.size() / 1024) + " KB");
        reportPictured(state, showUntilPicturesLaidOut(server, "/trickle.html"));
    }
    PageProcess::shutdown();
    server.stop();
}
BENCHMARK(BM_ShowLongListWhosePicturesTrickleIn)
    ->ArgName("ms")
    ->Arg(2000)
    ->Arg(500)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// A page of 200 pictures, one 4096 × 2048 PNG at 200 addresses: the app fetches them and hands their bytes to the
// page process, which decodes them no wider than the view draws them, within its budget.
static void BM_ShowPageOfPictures(benchmark::State& state) {
    bench::SilencedStderr quiet;
    PlatformServer server;
    startWarm(server);
    for (auto _ : state) {
        server.script("/picture.png", pngAnswer(4096, 2048, 0));
        std::string html = kHead;
        for (int i = 0; i < 200; ++i) html += "<img src=\"/picture.png?" + std::to_string(i) + "\">";
        scriptPage(server, "/pictures.html", html + "</body></html>");
        reportPictured(state, showUntilPicturesLaidOut(server, "/pictures.html"));
    }
    PageProcess::shutdown();
    server.stop();
}
BENCHMARK(BM_ShowPageOfPictures)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A page of `count` pictures whose answers have no length and never end, shown 8 s and left: the app's resident
// growth while it shows (its peak over its memory before), the main thread's longest wait, the app's processor use
// (every thread's, the in-process server's included) from 1 s to 2 s after leaving, and the fetches still running
// then.
static void BM_ShowPageOfEndlessPictures(benchmark::State& state) {
    const int count = int(state.range(0));
    bench::SilencedStderr quiet;
    PlatformServer server;
    startWarm(server);
    for (auto _ : state) {
        ScriptedAnswer endless = ScriptedAnswer::endlessBody("\x89PNG\r\n\x1A\n");
        endless.contentType = "image/png";
        server.script("/endless.png", endless);
        std::string html = kHead;
        for (int i = 0; i < count; ++i) html += "<img src=\"/endless.png?" + std::to_string(i) + "\">";
        scriptPage(server, "/endless.html", html + "</body></html>");
        const long before = residentKB();
        long peak = before;
        bench::MainThreadProbe::Wait wait;
        {
            bench::MainThreadProbe probe;
            auto webView = UIWebView::create(CGRectMake(0, 0, 375, 667));
            webView->loadRequest(
                NSURLRequest::requestWithURL(NSURL::URLWithString(server.baseURL() + "/endless.html")));
            const auto start = std::chrono::steady_clock::now();
            NSRunLoop::main().runUntil(
                [&] {
                    peak = std::max(peak, residentKB());
                    return bench::secondsSince(start) > 8;
                },
                60);
            wait = probe.longestWait();
        }  // the page is left
        NSRunLoop::main().runUntil([] { return false; }, 1.0);
        const double processorBefore = bench::processorSeconds();
        const auto from = std::chrono::steady_clock::now();
        NSRunLoop::main().runUntil([] { return false; }, 1.0);
        state.counters["app_cpu_pct_after_leaving"] =
            100 * (bench::processorSeconds() - processorBefore) / bench::secondsSince(from);
        state.counters["fetches_running_after_leaving"] = double(NSURLSessionTask::unfinishedCount());
        state.counters["app_growth_MB"] = (peak - before) / 1024.0;
        reportMainThreadWait(state, wait);
        server.clearScripts();
    }
    PageProcess::shutdown();
    server.stop();
}
BENCHMARK(BM_ShowPageOfEndlessPictures)
    ->ArgName("pictures")
    ->Arg(2000)
    ->Arg(500)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// Each iteration's time: the median and the fastest tell a busy machine's stray runs from the path's own cost.
class IterationTimes {
public:
    void start() { started_ = std::chrono::steady_clock::now(); }
    void stop() { seconds_.push_back(bench::secondsSince(started_)); }
    void report(benchmark::State& state) {
        if (seconds_.empty()) return;
        std::sort(seconds_.begin(), seconds_.end());
        state.counters["median_ms"] = seconds_[seconds_.size() / 2] * 1000;
        state.counters["fastest_ms"] = seconds_.front() * 1000;
    }

private:
    std::chrono::steady_clock::time_point started_;
    std::vector<double> seconds_;
};

namespace {

// The band memory this process maps (from /proc/self/smaps): all of it, and the part not resident here.
struct BandMappingsKB {
    long mapped = 0;
    long unresident = 0;
};

BandMappingsKB bandMappingsKB() {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool band = false;
    BandMappingsKB result;
    long size = 0;
    while (std::getline(smaps, line)) {
        if (line.empty()) continue;
        if (std::isxdigit(static_cast<unsigned char>(line[0])) && !std::isupper(static_cast<unsigned char>(line[0]))) {
            band = line.find("carivo-pixels") != std::string::npos;  // a mapping's first line
            continue;
        }
        if (!band) continue;
        if (line.rfind("Size:", 0) == 0) {
            size = std::atol(line.c_str() + 5);
            result.mapped += size;
        } else if (line.rfind("Rss:", 0) == 0) {
            result.unresident += size - std::atol(line.c_str() + 4);
        }
    }
    return result;
}

// What the app holds: its resident memory and the band memory it maps without having touched it.
double heldMB() { return (residentKB() + bandMappingsKB().unresident) / 1024.0; }

// The page's part within the web view's scroll view, in the page's own points.
CGRect visiblePart(const UIWebView& webView) {
    const double scale = webView.pageView()->pageScale();
    const CGRect shown = webView.scrollView()->bounds();
    return CGRectMake(shown.origin.x / scale, shown.origin.y / scale, shown.size.width / scale,
                      shown.size.height / scale);
}

}  // namespace

// A 10 KB page laid out 40,000 × 40,000 points (shown at a quarter, the floor, so it also scrolls sideways) scrolled
// 300 wheel notches, 200 down and 100 back up, each notch drawn once its bands have come: the most the app held at
// any notch (its resident memory and the band memory it maps and has not touched) and what it holds 1 s after the
// last, and the band memory mapped at each.
static void BM_ScrollVeryLargePage(benchmark::State& state) {
    NSRunLoop::main().adoptCurrentThreadAsMain();
    std::string html =
        "<!DOCTYPE html><html><body style=\"margin:0\"><div style=\"width:40000px;height:40000px;"
        "background:#ffcc00\">";
    for (int row = 0; row < 120; ++row)
        html += "<p style=\"margin:0 0 300px\">" + std::to_string(row) + " 项目进展 lorem ipsum dolor sit amet</p>";
    html += "</div></body></html>";
    const double screenScale = UIScreen::mainScreen()->scale();
    cairo_surface_t* target =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(375 * screenScale), int(667 * screenScale));
    for (auto _ : state) {
        auto webView = UIWebView::create(CGRectMake(0, 0, 375, 667));
        webView->setScalesPageToFit(true);
        webView->loadHTMLString(html);
        NSRunLoop::main().runUntil([&] { return !webView->isLoading(); }, 60);
        double peak = 0, peakBands = 0;
        const auto drawNotch = [&](double notch) {
            webView->scrollView()->scrollByFromUser(CGPointMake(0, notch));
            const CGRect area = visiblePart(*webView);
            const double scale = webView->pageView()->pageScale() * screenScale;
            NSRunLoop::main().runUntil(
                [&] {
                    cairo_t* cr = cairo_create(target);
                    cairo_scale(cr, scale, scale);
                    cairo_translate(cr, -area.origin.x, -area.origin.y);
                    webView->pageView()->drawPage(cr, area);
                    cairo_destroy(cr);
                    return webView->pageView()->isDrawn(area);
                },
                10);
            const double held = heldMB();
            if (held > peak) {
                peak = held;
                peakBands = bandMappingsKB().mapped / 1024.0;
            }
        };
        for (int notch = 0; notch < 200; ++notch) drawNotch(UITouchTracker::kWheelNotch);
        for (int notch = 0; notch < 100; ++notch) drawNotch(-UITouchTracker::kWheelNotch);
        NSRunLoop::main().runUntil([] { return false; }, 1);
        state.counters["peak_held_MB"] = peak;
        state.counters["peak_bands_MB"] = peakBands;
        state.counters["idle_held_MB"] = heldMB();
        state.counters["idle_bands_MB"] = bandMappingsKB().mapped / 1024.0;
        state.counters["page_scale"] = webView->pageView()->pageScale();
    }
    cairo_surface_destroy(target);
    PageProcess::shutdown();
}
BENCHMARK(BM_ScrollVeryLargePage)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A plain page from loading until its first screen is drawn (the spare process ready, as when a person opens a
// page some time after the app started).
static void BM_PlainPageUntilDrawn(benchmark::State& state) {
    NSRunLoop::main().adoptCurrentThreadAsMain();
    auto webView = UIWebView::create(CGRectMake(0, 0, 375, 667));
    IterationTimes times;
    for (auto _ : state) {
        state.PauseTiming();
        NSRunLoop::main().runUntil([] { return false; }, 1.5);  // the spare process starts
        state.ResumeTiming();
        times.start();
        webView->loadHTMLString(kPlainPage);
        NSRunLoop::main().runUntil(
            [&] { return !webView->isLoading() && webView->pageView()->isDrawn(CGRectMake(0, 0, 375, 667)); }, 60);
        times.stop();
    }
    times.report(state);
    webView = nullptr;
    PageProcess::shutdown();
}
BENCHMARK(BM_PlainPageUntilDrawn)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// The way to a page process and back with no work on it: an empty request to the spare process, idle 1.5 s
// before each as before a page, answered through the channel thread on the main queue. The floor under any page
// through the process.
static void BM_PageProcessRoundTrip(benchmark::State& state) {
    NSRunLoop::main().adoptCurrentThreadAsMain();
    IterationTimes times;
    for (auto _ : state) {
        state.PauseTiming();
        PageProcess::prepareSpare();
        NSRunLoop::main().runUntil([] { return false; }, 1.5);
        state.ResumeTiming();
        times.start();
        auto process = PageProcess::start();
        bool answered = false;
        process->setMessageHandler([&](PageMessage) { answered = true; });
        process->send(PageMessage(PageMessageKind::Echo));
        NSRunLoop::main().runUntil([&] { return answered; }, 60);
        times.stop();
        process->end();
    }
    times.report(state);
    PageProcess::shutdown();
}
BENCHMARK(BM_PageProcessRoundTrip)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same page laid out and its first screen drawn in the app's own process, as pages were before.
static void BM_PlainPageUntilDrawnInProcess(benchmark::State& state) {
    const double scale = UIScreen::mainScreen()->scale();
    WebPageLayout::make({kPlainPage, "", 375, 667, {}});  // its fonts loaded, as the app's were
    IterationTimes times;
    for (auto _ : state) {
        times.start();
        WebPageLayout::Request request{kPlainPage, "http://127.0.0.1/help.html", 375, 667, {}};
        auto page = WebPageLayout::make(request);
        cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(375 * scale), int(667 * scale));
        cairo_t* cr = cairo_create(screen);
        cairo_scale(cr, scale, scale);
        page->draw(cr, CGRectMake(0, 0, 375, 667));
        cairo_destroy(cr);
        cairo_surface_destroy(screen);
        times.stop();
    }
    times.report(state);
}
BENCHMARK(BM_PlainPageUntilDrawnInProcess)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
