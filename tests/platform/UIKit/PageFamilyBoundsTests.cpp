#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Foundation/NSRunLoop.h"
#include "Foundation/NSURL.h"
#include "Foundation/NSURLRequest.h"
#include "Testing/TestHost.h"
#include "UIKit/PDFPagesView.h"
#include "UIKit/PageLaunch.h"
#include "UIKit/PageProcess.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIWebView.h"
#include "UIKit/UIWindow.h"
#include "UIKit/WebPageView.h"
#include "support/PageProcesses.h"
#include "support/WebPageTestCase.h"

namespace {

// The resident bytes of a process group's processes now.
double residentBytesOf(pid_t group) {
    double bytes = 0;
    for (pid_t pid : familyProcesses(group)) {
        const std::string path = "/proc/" + std::to_string(pid) + "/statm";
        FILE* file = std::fopen(path.c_str(), "re");
        if (file == nullptr) continue;
        long size = 0, resident = 0;
        if (std::fscanf(file, "%ld %ld", &size, &resident) == 2)
            bytes += static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
        std::fclose(file);
    }
    return bytes;
}

struct Recorder : UIWebViewDelegate {
    int failures = 0;
    int finishes = 0;
    void webViewDidFinishLoad(UIWebView&) override { ++finishes; }
    void webView_didFailLoadWithError(UIWebView&, const NSError&) override { ++failures; }
};

// A web view in a key window, its pages served by the local platform server, with the family's bounds lowered by
// the page process's environment for the pages that test them.
class PageFamilyBoundsTest : public WebPageTestCase {
public:
    void SetUp() override {
        WebPageTestCase::SetUp();
        recorder = std::make_shared<Recorder>();
        webView->setDelegate(recorder);
        serve("/plain.html", "<title>平常</title><p>平常");
    }
    void TearDown() override {
        for (const auto& [name, value] : lowered) unsetenv(name.c_str());
        WebPageTestCase::TearDown();
    }

    void request(const std::string& path) {
        webView->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(address(path))));
    }
    // Page processes started from now on have the bounds lowered (none started before is left).
    void lowerBounds(std::vector<std::pair<std::string, std::string>> bounds) {
        PageProcess::shutdown();
        lowered = std::move(bounds);
        for (const auto& [name, value] : lowered) setenv(name.c_str(), value.c_str(), 1);
    }
    void restoreBounds() {
        for (const auto& [name, value] : std::exchange(lowered, {})) unsetenv(name.c_str());
        PageProcess::shutdown();
    }
    bool endedShown() const {
        auto label = webView->pageView()->endedLabel();
        return label && label->superview() && label->text() == PDFPagesView::kNotDrawnText;
    }
    // The app goes on: the next page shows, and nothing says it ended.
    void expectNextPageShows(const std::string& name) {
        request("/plain.html");
        EXPECT_TRUE(host->runUntil([&] { return !webView->isLoading(); }, kPageWait)) << name;
        EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "平常") << name;
        EXPECT_TRUE(host->runUntil([&] { return !webView->pageView()->endedLabel(); }, kPageWait)) << name;
    }

    std::shared_ptr<Recorder> recorder;
    std::vector<std::pair<std::string, std::string>> lowered;
};

// A page past one of its family's bounds ends with its family, during its load (a failed load) or after it (the view
// says the page cannot be shown, no frame standing as if alive); nothing of the family is left, and the next page
// shows.
TEST_F(PageFamilyBoundsTest, APagePastABoundEndsWithItsFamilyAndTheNextPageShows) {
    struct Case {
        std::string name;
        std::vector<std::pair<std::string, std::string>> bounds;
        std::string html;
    };
    const std::vector<Case> cases = {
        {"a page writing 2.5 GB into its cache storage",
         {{"CARIVO_PAGES_FAMILY_DISK_MB", "64"}},
         "<title>写</title><p>写<script>(async () => { const cache = await caches.open('c');"
         " const chunk = new Uint8Array(8 << 20).fill(7);"
         " for (let i = 0; i < 320; ++i) await cache.put('/chunk-' + i, new Response(chunk)); })()</script>"},
        {"a page whose workers spin",
         {{"CARIVO_PAGES_FAMILY_CORES", "0.25"}, {"CARIVO_PAGES_FAMILY_WINDOW_SECONDS", "4"}},
         "<title>转</title><p>转<script>const spin = URL.createObjectURL(new Blob(['for (;;) {}']));"
         " for (let i = 0; i < 3; ++i) new Worker(spin)</script>"},
        {"a page whose workers spin a moment each, without end",
         {{"CARIVO_PAGES_FAMILY_CORES", "0.25"}, {"CARIVO_PAGES_FAMILY_WINDOW_SECONDS", "4"}},
         "<title>转</title><p>转<script>const burst = URL.createObjectURL(new Blob(["
         "'const end = Date.now() + 300; while (Date.now() < end) {} postMessage(0)']));"
         " const start = () => { const w = new Worker(burst); w.onmessage = () => { w.terminate(); start() } };"
         " for (let i = 0; i < 3; ++i) start()</script>"},
        {"a page allocating fast",
         {{"CARIVO_PAGES_FAMILY_MEMORY_MB", "700"}},
         "<script>const kept = []; try { for (;;) kept.push(new Uint8Array(32 << 20).fill(1)) } catch (e) {}"
         " for (;;) {}</script>"},
    };
    for (const Case& c : cases) {
        lowerBounds(c.bounds);
        serve("/bounded.html", c.html);
        const int failuresBefore = recorder->failures;
        request("/bounded.html");
        pid_t family = -1;
        double peak = 0;
        const bool ended = host->runUntil(
            [&] {
                if (const pid_t pid = webView->pageView()->processID(); pid > 0) family = pid;
                if (family > 0) peak = std::max(peak, residentBytesOf(family));
                return recorder->failures > failuresBefore || endedShown();
            },
            kPageWait);
        EXPECT_TRUE(ended) << c.name;
        ASSERT_GT(family, 0) << c.name;
        std::cout << c.name << ": " << (recorder->failures > failuresBefore ? "its load failed" : "shown, then ended")
                  << ", the family's peak seen " << static_cast<int>(peak / (1024 * 1024)) << " MB\n";
        EXPECT_TRUE(
            host->runUntil([&] { return familyProcesses(family).empty() && !profilesLeftOf(family); }, kPageWait))
            << c.name << ": the family or its profile left";
        restoreBounds();
        expectNextPageShows(c.name);
    }
}

// A page whose family ends after it showed (its browser killed) says so, and the next page shows.
TEST_F(PageFamilyBoundsTest, APageWhoseBrowserIsKilledSaysItCannotBeShown) {
    serve("/shown.html", "<title>显</title><body style=\"background: #c03\"><p>显");
    request("/shown.html");
    ASSERT_TRUE(
        host->runUntil([&] { return !webView->isLoading() && webView->pageView()->frameCount() > 0; }, kPageWait));
    ASSERT_EQ(recorder->finishes, 1);
    const pid_t family = webView->pageView()->processID();
    ASSERT_GT(family, 0);
    std::vector<pid_t> browser;
    for (pid_t pid : familyProcesses(family)) {
        if (pid != family) browser.push_back(pid);
    }
    ASSERT_FALSE(browser.empty());
    for (pid_t pid : browser) kill(pid, SIGKILL);
    EXPECT_TRUE(host->runUntil([&] { return endedShown(); }, kPageWait));
    EXPECT_FALSE(webView->pageView()->colorAtPoint(CGPointMake(100, 100))) << "no frame of the page stays";
    EXPECT_TRUE(host->runUntil([&] { return familyProcesses(family).empty(); }, kPageWait));
    expectNextPageShows("after a killed browser");
}

// A page that navigates or reloads itself without end makes the app start a page family and fetch a document only
// once every few seconds, and holds no more families than the page shown, the one loading and the spare.
TEST_F(PageFamilyBoundsTest, APageThatNavigatesWithoutEndIsHeldToAFewFamilies) {
    struct Case {
        std::string name;
        std::vector<std::pair<std::string, std::string>> pages;
    };
    const std::vector<Case> cases = {
        {"to and fro every 50 ms",
         {{"/loop-a.html", "<p>A<script>setTimeout(() => location.href = '/loop-b.html', 50)</script>"},
          {"/loop-b.html", "<p>B<script>setTimeout(() => location.href = '/loop-a.html', 50)</script>"}}},
        {"a reload every 10 ms", {{"/reload.html", "<p>R<script>setTimeout(() => location.reload(), 10)</script>"}}},
    };
    for (const Case& c : cases) {
        for (const auto& [path, html] : c.pages) serve(path, html);
        const auto fetches = [&] {
            size_t count = 0;
            for (const auto& [path, html] : c.pages) count += server->requestsTo(path).size();
            return count;
        };
        size_t mostRunning = 0;
        const auto loaded = [&](size_t documents) {
            return host->runUntil(
                [&] {
                    mostRunning = std::max(mostRunning, PageProcess::runningCount());
                    return fetches() >= documents && !webView->isLoading();
                },
                kPageWait);
        };
        host->advance(UIWebView::kPageNavigationGap);
        const size_t before = fetches();
        request(c.pages.front().first);
        // The app's load, and the page's first navigation, which goes at once.
        ASSERT_TRUE(loaded(before + 2)) << c.name;
        for (int round = 1; round <= 4; ++round) {
            const size_t fetched = fetches();
            EXPECT_EQ(fetched, before + 1 + round) << c.name << ": a document only once the gap passed";
            host->advance(UIWebView::kPageNavigationGap);
            ASSERT_TRUE(loaded(fetched + 1)) << c.name << ", round " << round;
        }
        EXPECT_LE(mostRunning, 3u) << c.name << ": the page shown, the one loading and the spare";
        std::cout << c.name << ": at most " << mostRunning << " page processes at once\n";
        webView->stopLoading();
        expectNextPageShows(c.name);
    }
}

}  // namespace
