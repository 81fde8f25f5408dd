/*
 * Each benchmark drives real UIWebViews on a main run loop adopted from the benchmark thread,
 * against an in-process PlatformServer that is scripted per path before any load. The helpers here
 * script the HTML page, load it at the server's base URL, and say when the first screen is drawn.
 * Progress comes only from pumping NSRunLoop::main() until a predicate holds or a time cap passes.
 * Memory and descriptor counts come from /proc. PageProcess::shutdown() runs before the server
 * stops in both benchmarks.
 */
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Foundation/NSRunLoop.h"
#include "Foundation/NSURL.h"
#include "Foundation/NSURLRequest.h"
#include "Foundation/NSURLSession.h"
#include "PlatformServer.h"
#include "UIKit/PageProcess.h"
#include "UIKit/UIWebView.h"
#include "UIKit/WebPageView.h"
#include "support/BenchSupport.h"

// Pages whose outside style sheets never come: how long until the first screen is drawn, and what a page naming
// thousands of sheets costs the app.

namespace {

const std::string kHead = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>手册</title>";
const std::string kBody = "</head><body><h1>爱心手册</h1><p>如何捐款？在项目详情页点击我要捐款。</p></body></html>";

// Kilobytes from the VmRSS line: std::stol skips the leading blanks and stops at " kB". Returns 0
// when no such line is found.
long residentKB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    return 0;
}

long openDescriptors() {
    long count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// The answer is always labelled UTF-8 HTML, because both page strings hold non-ASCII text.
void scriptPage(PlatformServer& server, const std::string& path, std::string html) {
    ScriptedAnswer answer = ScriptedAnswer::withBody(std::move(html));
    answer.contentType = "text/html; charset=utf-8";
    server.script(path, answer);
}

std::shared_ptr<UIWebView> load(PlatformServer& server, const std::string& path) {
    // This 375 × 667 frame is the same rect that drawn() requires to be painted.
    auto webView = UIWebView::create(CGRectMake(0, 0, 375, 667));
    webView->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(server.baseURL() + path)));
    return webView;
}

// Ends the wait only when loading has finished, a page exists, and the whole 375 × 667 screen is
// drawn.
bool drawn(const UIWebView& webView) {
    return !webView.isLoading() && webView.pageView()->hasPage() &&
           webView.pageView()->isDrawn(CGRectMake(0, 0, 375, 667));
}

}  // namespace

// A page with one sheet that is never answered and one that answers: from loading until its first screen is drawn
// (the page's own answer is immediate).
static void BM_PageWhoseSheetNeverEndsUntilDrawn(benchmark::State& state) {
    bench::SilencedStderr quiet;
    // Must run before any view or server work, so that the run loop used for every wait belongs to
    // this thread.
    NSRunLoop::main().adoptCurrentThreadAsMain();
    PlatformServer server;
    server.start();
    server.script("/never.css", ScriptedAnswer::unanswered());
    ScriptedAnswer css = ScriptedAnswer::withBody("h1 { color: #2a6f97 } p { margin-left: 20px }");
    css.contentType = "text/css";
    server.script("/come.css", css);
    scriptPage(
        server, "/page.html",
        kHead + "<link rel=\"stylesheet\" href=\"/never.css\"><link rel=\"stylesheet\" href=\"/come.css\">" + kBody);
    std::vector<double> seconds;
    for (auto _ : state) {
        state.PauseTiming();
        // The predicate never holds, so this always pumps the full 1.5 s. Timing is paused so this
        // warm-up is left out of the result.
        NSRunLoop::main().runUntil([] { return false; }, 1.5);  // the spare process starts
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        auto webView = load(server, "/page.html");
        // The wait is capped at 60 s. A page that never draws still records about 60 s instead of
        // hanging.
        NSRunLoop::main().runUntil([&] { return drawn(*webView); }, 60);
        seconds.push_back(bench::secondsSince(start));
    }
    std::sort(seconds.begin(), seconds.end());
    // With the 5 iterations, index 5 / 2 = 2 is the third-fastest time.
    state.counters["median_s"] = seconds[seconds.size() / 2];
    state.counters["slowest_s"] = seconds.back();
    PageProcess::shutdown();
    server.stop();
}
// Real time is used because almost all of an iteration is spent waiting in the run loop, not on
// the processor.
BENCHMARK(BM_PageWhoseSheetNeverEndsUntilDrawn)->Iterations(5)->Unit(benchmark::kSecond)->UseRealTime();

// A page of `count` links to sheets whose answers have no length and never end, shown 8 s and left: the app's
// resident growth (the in-process server's included) and its most open descriptors while it shows.
static void BM_PageOfEndlessSheetLinks(benchmark::State& state) {
    const int count = int(state.range(0));
    bench::SilencedStderr quiet;
    NSRunLoop::main().adoptCurrentThreadAsMain();
    PlatformServer server;
    server.start();
    for (auto _ : state) {
        ScriptedAnswer endless = ScriptedAnswer::endlessBody("p { color: #2a6f97 }\n/*");
        endless.contentType = "text/css";
        server.script("/endless.css", endless);
        std::string html = kHead;
        for (int i = 0; i < count; ++i)
            html += "<link rel=\"stylesheet\" href=\"/endless.css?" + std::to_string(i) + "\">";
        scriptPage(server, "/links.html", html + kBody);
        const long before = residentKB();
        // Peak starts at the baseline, so the growth counter is never negative.
        long peak = before;
        long descriptors = openDescriptors();
        double secondsToDrawn = 0;
        {
            auto webView = load(server, "/links.html");
            const auto start = std::chrono::steady_clock::now();
            NSRunLoop::main().runUntil(
                [&] {
                    // Sampled on every run-loop check for the whole 8 s, so peaks between checks
                    // are missed.
                    peak = std::max(peak, residentKB());
                    descriptors = std::max(descriptors, openDescriptors());
                    // secondsToDrawn stays 0 when the page never draws within the 8 s.
                    if (secondsToDrawn == 0 && drawn(*webView)) secondsToDrawn = bench::secondsSince(start);
                    // The page is shown for 8 s; the 60 s cap only applies if checks stall.
                    return bench::secondsSince(start) > 8;
                },
                60);
            state.counters["sheets_fetched"] = double(server.requestsTo("/endless.css").size());
        }
        // For example, 204800 kB more than the baseline gives 200 MB.
        state.counters["app_growth_MB"] = (peak - before) / 1024.0;
        state.counters["app_peak_MB"] = peak / 1024.0;
        state.counters["most_descriptors"] = double(descriptors);
        state.counters["seconds_to_drawn"] = secondsToDrawn;
        // Gives 1 s after the view is gone before counting session tasks still unfinished.
        NSRunLoop::main().runUntil([] { return false; }, 1.0);
        state.counters["fetches_running_after_leaving"] = double(NSURLSessionTask::unfinishedCount());
        // Scripts are cleared here and set again at the start of each iteration.
        server.clearScripts();
    }
    PageProcess::shutdown();
    server.stop();
}
BENCHMARK(BM_PageOfEndlessSheetLinks)
    ->ArgName("links")
    ->Arg(2000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

BENCHMARK_MAIN();
