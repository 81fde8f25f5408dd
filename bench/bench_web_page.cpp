#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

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
#include "UIKit/UIWebView.h"
#include "UIKit/WebPageView.h"
#include "support/BenchSupport.h"
#include "support/HostilePages.h"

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

long statusKB(const std::string& path, const std::string& name) {
    std::ifstream status(path);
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

long residentKB() { return statusKB("/proc/self/status", "VmRSS:"); }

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
        MainThreadProbe probe;
        auto webView = UIWebView::create(CGRectMake(0, 0, 375, 667));
        webView->setScalesPageToFit(page.scalesToFit);
        const auto start = std::chrono::steady_clock::now();
        webView->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(server.baseURL() + "/big.html")));
        long peakKB = 0;
        NSRunLoop::main().runUntil(
            [&] {
                if (const pid_t pid = webView->pageView()->processID(); pid > 0)
                    peakKB = std::max(peakKB, statusKB("/proc/" + std::to_string(pid) + "/status", "VmHWM:"));
                return !webView->isLoading();
            },
            600);
        shown.secondsToEnd = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        NSRunLoop::main().runUntil([] { return PageProcess::unfinishedCount() == 0; }, 60);  // its first bands
        NSRunLoop::main().runUntil([] { return false; }, 0.05);  // the probe's posts behind the page
        shown.laidOut =
            webView->pageView()->hasPage() && webView->isLoading() == false && webView->pageView()->pageHeight() > 0;
        shown.longestMainThreadWait = probe.longestWait();
        shown.processPeakMB = peakKB / 1024.0;
        shown.appGrowthMB = (residentKB() - before) / 1024.0;
    }  // the screen closes
    server.clearScripts();
    NSRunLoop::main().runUntil([] { return false; }, 0.05);
    return shown;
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
        state.counters["main_thread_block_ms"] = shown.longestMainThreadWait * 1000;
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

// A plain page from loading until its first screen is drawn (the spare process ready, as when a person opens a
// page some time after the app started).
static void BM_PlainPageUntilDrawn(benchmark::State& state) {
    NSRunLoop::main().adoptCurrentThreadAsMain();
    auto webView = UIWebView::create(CGRectMake(0, 0, 375, 667));
    for (auto _ : state) {
        state.PauseTiming();
        NSRunLoop::main().runUntil([] { return false; }, 1);  // the spare process starts
        state.ResumeTiming();
        webView->loadHTMLString(kPlainPage);
        NSRunLoop::main().runUntil(
            [&] { return !webView->isLoading() && webView->pageView()->isDrawn(CGRectMake(0, 0, 375, 667)); }, 60);
    }
    webView = nullptr;
    PageProcess::shutdown();
}
BENCHMARK(BM_PlainPageUntilDrawn)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same page laid out and its first screen drawn in the app's own process, as pages were before.
static void BM_PlainPageUntilDrawnInProcess(benchmark::State& state) {
    const double scale = UIScreen::mainScreen()->scale();
    WebPageLayout::make({kPlainPage, "", 375, 667, {}});  // its fonts loaded, as the app's were
    for (auto _ : state) {
        WebPageLayout::Request request{kPlainPage, "http://127.0.0.1/help.html", 375, 667, {}};
        auto page = WebPageLayout::make(request);
        cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(375 * scale), int(667 * scale));
        cairo_t* cr = cairo_create(screen);
        cairo_scale(cr, scale, scale);
        page->draw(cr, CGRectMake(0, 0, 375, 667));
        cairo_destroy(cr);
        cairo_surface_destroy(screen);
    }
}
BENCHMARK(BM_PlainPageUntilDrawnInProcess)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
