#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "Foundation/Dispatch.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSURL.h"
#include "Foundation/NSURLRequest.h"
#include "Foundation/NSURLSession.h"
#include "PlatformServer.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageDecodeQueue.h"
#include "UIKit/UIWebView.h"
#include "UIKit/WebPageLayoutQueue.h"
#include "UIKit/WebPageView.h"
#include "support/BenchSupport.h"

// A big page a link may lead to: how long showing it holds the main thread, and what stays resident once
// its web view is gone. Sizes in KB: just below and just above the largest page laid out, 5 MB and 15 MB.
// Beside it, pages of the shapes that cost the layout engine most: tags nested without being closed (as
// a help page of 812 bytes, and 1,000 KB of the same), 1,000 KB of a list and of a table, and the hostile
// shapes (4: 30,000 inputs in an svg, 5: 250 blocks under a descendant rule, 6: 300 cells of colspan
// 1,000,000, 7: math rows nested 3,000 times, 8: 260,000 stray end tags in an svg title, 9: templates
// within templates 10,000 times): how long
// until the page or its failure shows, how long the main thread waited at most, and the process's peak
// memory meanwhile.

namespace {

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

const std::string kHead = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>爱心手册</title></head><body>";

// A body repeating a table, a list and emphasis without closing a tag: 20 times is the 812-byte page.
std::string nestedUnclosedPage(size_t repeats) {
    std::string page = kHead;
    for (size_t i = 0; i < repeats; ++i) page += "<table><tr><td><ul><li><b><i><span>x";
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

std::string repeated(const std::string& part, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += part;
    return text;
}

// The hostile shapes: what the parser nests inside svg and math, a rule whose matching grows as the
// fifth power of the depth, cells a million columns wide, and templates within templates.
std::string hostilePage(int shape) {
    switch (shape) {
        case 4: return kHead + "<svg>" + repeated("<input>", 30000);
        case 5: return "<style>x div div div div div {color:red}</style>" + repeated("<div>", 250) + "x";
        case 6: return kHead + "<table>" + repeated("<tr><td colspan=\"1000000\">x</td></tr>", 300) + "</table>";
        case 7: return repeated("<math><tr>", 3000);
        case 8: return "<svg><title>" + repeated("<div>", 250) + repeated("</x>", 260'000);
        default: return repeated("<template><template><td>", 10000);
    }
}

long statusKB(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string field;
    long value = 0;
    while (status >> field) {
        if (field == name) {
            status >> value;
            return value;
        }
    }
    return 0;
}

long residentKB() { return statusKB("VmRSS:"); }

// The peak resident memory counts from here on.
void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Posts to the main queue every few milliseconds from a thread of its own and keeps the longest wait of
// a post: how long a tap would have waited.
class MainThreadProbe {
public:
    MainThreadProbe()
        : thread_([this] {
              while (!stop_) {
                  const auto posted = std::chrono::steady_clock::now();
                  dispatch_async(dispatch_get_main_queue(), [this, posted] {
                      const double waited =
                          std::chrono::duration<double>(std::chrono::steady_clock::now() - posted).count();
                      longestWait_ = std::max(longestWait_.load(), waited);
                  });
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          }) {}
    ~MainThreadProbe() {
        stop_ = true;
        thread_.join();
        NSRunLoop::main().runPending();
    }
    double longestWait() const { return longestWait_; }

private:
    std::atomic<bool> stop_ = false;
    std::atomic<double> longestWait_ = 0;
    std::thread thread_;
};

struct Shown {
    bool laidOut = false;
    double longestMainThreadWait = 0;
    double secondsToEnd = 0;  // until the page or its failure shows
};

// The page comes over the network as a link's target would; the web view goes once the page has loaded.
Shown showAndClose(PlatformServer& server, const std::string& html) {
    ScriptedAnswer answer = ScriptedAnswer::withBody(html);
    answer.contentType = "text/html; charset=utf-8";
    server.script("/big.html", answer);
    Shown shown;
    {
        MainThreadProbe probe;
        auto webView = UIWebView::create(CGRectMake(0, 0, 375, 667));
        const auto start = std::chrono::steady_clock::now();
        webView->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(server.baseURL() + "/big.html")));
        NSRunLoop::main().runUntil([&] { return !webView->isLoading(); }, 600);
        shown.secondsToEnd = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        NSRunLoop::main().runUntil([] { return false; }, 0.05);  // the probe's posts behind the page
        shown.laidOut = webView->pageView()->hasPage();
        shown.longestMainThreadWait = probe.longestWait();
    }  // the screen closes
    server.clearScripts();
    NSRunLoop::main().runUntil([] { return WebPageLayoutQueue::unfinishedCount() == 0; }, 600);
    NSRunLoop::main().runUntil([] { return false; }, 0.05);
    return shown;
}

// The main thread adopted and the server started, with a first page shown: fonts and the style sheet are
// loaded once, before anything is measured.
void startWarm(PlatformServer& server) {
    NSRunLoop::main().adoptCurrentThreadAsMain();
    server.start();
    showAndClose(server, bigPage(64 * 1024));
}

}  // namespace

static void BM_ShowBigPageThenClose(benchmark::State& state) {
    bench::SilencedStderr quiet;
    PlatformServer server;
    startWarm(server);
    const std::string html = bigPage(static_cast<size_t>(state.range(0)) * 1024);
    for (auto _ : state) {
        const long before = residentKB();
        const Shown shown = showAndClose(server, html);
        state.counters["laid_out"] = shown.laidOut;
        state.counters["main_thread_block_s"] = shown.longestMainThreadWait;
        state.counters["rss_after_close_MB"] = residentKB() / 1024.0;
        state.counters["rss_growth_MB"] = (residentKB() - before) / 1024.0;
    }
    server.stop();
}
BENCHMARK(BM_ShowBigPageThenClose)
    ->Arg(1000)
    ->Arg(1025)
    ->Arg(5 * 1024)
    ->Arg(15 * 1024)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

enum class Shape { NestedUnclosed812Bytes, NestedUnclosed1000KB, List1000KB, Table1000KB, Hostile };

static void BM_ShowCostlyPageShape(benchmark::State& state) {
    bench::SilencedStderr quiet;
    PlatformServer server;
    startWarm(server);
    std::string html;
    switch (static_cast<Shape>(state.range(0))) {
        case Shape::NestedUnclosed812Bytes: html = nestedUnclosedPage(20); break;
        case Shape::NestedUnclosed1000KB: html = nestedUnclosedPage(1000 * 1024 / 37); break;
        case Shape::List1000KB: html = listPage(1000 * 1024); break;
        case Shape::Table1000KB: html = tablePage(1000 * 1024); break;
        default: html = hostilePage(static_cast<int>(state.range(0))); break;
    }
    state.SetLabel(std::to_string(html.size()) + " bytes");
    for (auto _ : state) {
        resetPeakResident();
        const Shown shown = showAndClose(server, html);
        state.counters["laid_out"] = shown.laidOut;
        state.counters["seconds_to_page_or_failure"] = shown.secondsToEnd;
        state.counters["main_thread_block_s"] = shown.longestMainThreadWait;
        state.counters["peak_rss_MB"] = statusKB("VmHWM:") / 1024.0;
    }
    server.stop();
}
BENCHMARK(BM_ShowCostlyPageShape)
    ->ArgName("shape")
    ->DenseRange(0, 9)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// A page of 200 pictures, one 4096 × 2048 PNG at 200 addresses: the page's pictures are decoded no wider
// than the view can draw them and share one budget. The view stays until every picture has been fetched
// and decoded (or given up); then the screen closes. The peak resident memory meanwhile, how long the
// pictures took, and the main thread's longest wait.
static void BM_ShowPageOfPictures(benchmark::State& state) {
    bench::SilencedStderr quiet;
    PlatformServer server;
    startWarm(server);
    const int side = 2048;
    auto picture =
        std::make_shared<UIImage>(2 * side, side, std::vector<uint32_t>(size_t(2 * side) * side, 0xFF3366CCu));
    ScriptedAnswer png = ScriptedAnswer::withBody(picture->pngData().value_or(""));
    png.contentType = "image/png";
    server.script("/picture.png", png);
    picture.reset();
    std::string html = kHead;
    for (int i = 0; i < 200; ++i) html += "<img src=\"/picture.png?" + std::to_string(i) + "\">";
    ScriptedAnswer page = ScriptedAnswer::withBody(html + "</body></html>");
    page.contentType = "text/html; charset=utf-8";
    server.script("/pictures.html", page);
    for (auto _ : state) {
        resetPeakResident();
        MainThreadProbe probe;
        auto webView = UIWebView::create(CGRectMake(0, 0, 375, 667));
        const auto start = std::chrono::steady_clock::now();
        webView->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(server.baseURL() + "/pictures.html")));
        NSRunLoop::main().runUntil([&] { return !webView->isLoading(); }, 600);
        NSRunLoop::main().runUntil(
            [] { return NSURLSessionTask::unfinishedCount() == 0 && UIImageDecodeQueue::unfinishedCount() == 0; }, 600);
        NSRunLoop::main().runUntil([] { return false; }, 0.05);
        state.counters["seconds_to_pictures"] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["main_thread_block_s"] = probe.longestWait();
        state.counters["peak_rss_MB"] = statusKB("VmHWM:") / 1024.0;
        state.counters["png_KB"] = png.body.size() / 1024.0;
    }
    server.stop();
}
BENCHMARK(BM_ShowPageOfPictures)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK_MAIN();
