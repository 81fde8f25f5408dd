/*
 * Drives a web view through locally served pages and checks the colours its page view shows. A tap
 * on a red page's full-screen link must reach the next page with no white-looking frame between. A
 * page that paints nothing must still replace the red one. A page process started from a spare at
 * another screen scale must draw at the scale current when the page loads. Colours are sampled at
 * one point, and framesUntil takes one sample each time the view's frame count moves.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "Foundation/NSURL.h"
#include "Foundation/NSURLRequest.h"
#include "Testing/TestHost.h"
#include "UIKit/PageProcess.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIWebView.h"
#include "UIKit/UIWindow.h"
#include "UIKit/WebPageView.h"
#include "support/WebPageTestCase.h"

namespace {

// kRed and kGreen are the CSS #c00 and #0a0 backgrounds of the served pages, and kWhite is what a
// page with no background shows.
constexpr Colour kRed{204, 0, 0}, kGreen{0, 170, 0}, kWhite{255, 255, 255};

// The scale factors the browsers of a process group were started with, from their command lines.
std::set<std::string> browserScalesOf(pid_t group) {
    std::set<std::string> scales;
    const std::string flag = "--force-device-scale-factor=";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        if (getpgid(std::atoi(entry.path().filename().c_str())) != group) continue;
        std::ifstream file(entry.path() / "cmdline");
        std::string argument;
        // cmdline holds the arguments separated by NUL bytes, so each getline yields one argument.
        // rfind(flag, 0) == 0 is a prefix test, and because the values go into a set, several
        // browsers started at the same scale give one entry.
        while (std::getline(file, argument, '\0'))
            if (argument.rfind(flag, 0) == 0) scales.insert(argument.substr(flag.size()));
    }
    return scales;
}

// A web view in a key window, its pages drawn by the browser of their page process and served by the local platform
// server. Each page of a test is a link to the next one that fills the screen.
class PageFramesTest : public WebPageTestCase {
public:
    // (100, 300) lies inside the link, a block 603 px tall at the top of a margin-less body, so
    // the sample shows the body's background colour.
    std::optional<uint32_t> colourSeen() const { return webView->pageView()->colorAtPoint(CGPointMake(100, 300)); }
    bool shows(Colour colour) const {
        auto pixel = colourSeen();
        return pixel && near(*pixel, colour);
    }
    // Runs until `done` holds, taking the colour of every frame the view shows meanwhile.
    std::vector<uint32_t> framesUntil(const std::function<bool()>& done) {
        std::vector<uint32_t> seen;
        // The count is read before running so only frames drawn after the call are sampled.
        // Several frames drawn between two checks of the loop give a single sample.
        uint64_t frames = webView->pageView()->frameCount();
        // EXPECT rather than ASSERT, so the samples already taken are still returned and checked
        // when the wait times out.
        EXPECT_TRUE(host->runUntil(
            [&] {
                if (webView->pageView()->frameCount() != frames) {
                    frames = webView->pageView()->frameCount();
                    if (auto pixel = colourSeen()) seen.push_back(*pixel);
                }
                return done();
            },
            kPageWait));
        return seen;
    }
};

const std::string kHead =
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
    "<style>body { margin: 0 } a { display: block; height: 603px }</style>";

TEST_F(PageFramesTest, ALinksNextPageReplacesThePageBeforeWithNoWhiteFrameBetween) {
    struct Case {
        std::string name;
        std::string body;  // of the next page: green once it shows content
    };
    // The second case's script busy-waits 400 ms before the body exists, holding the next page in
    // a state where nothing of it can be painted yet.
    const std::vector<Case> cases = {
        {"content at once", "<body style=\"background: #0a0\"><p>下一页</p>"},
        {"a script in its head that keeps the parser a while",
         "<script>const end = Date.now() + 400; while (Date.now() < end);</script>"
         "<body style=\"background: #0a0\"><p>下一页</p>"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Each case gets its own file names, so the second case loads pages not loaded earlier in
        // this test.
        const std::string first = "/first" + std::to_string(i) + ".html", next = "/next" + std::to_string(i) + ".html";
        serve(first, kHead + "<body style=\"background: #c00\"><a href=\"" + next + "\">下一页</a>");
        serve(next, kHead + cases[i].body);
        webView->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(server->baseURL() + first)));
        ASSERT_TRUE(host->runUntil([&] { return shows(kRed); }, kPageWait));
        host->settle();
        // The sample point is converted to window coordinates so the tap lands on the link.
        const CGPoint link = webView->pageView()->convertPointToView(CGPointMake(100, 300), window.get());
        ASSERT_TRUE(host->tapAt(*window, link));
        const auto seen = framesUntil([&] { return shows(kGreen); });
        // Every sampled frame, including those before green appears, must be far from white; the
        // pixel is printed in hex when one is not.
        for (uint32_t pixel : seen) EXPECT_FALSE(near(pixel, kWhite)) << std::hex << pixel;
        EXPECT_TRUE(shows(kGreen));
    }
}

TEST_F(PageFramesTest, APageThatPaintsNothingStillReplacesThePageBefore) {
    serve("/first.html", kHead + "<body style=\"background: #c00\"><a href=\"/blank.html\">下一页</a>");
    serve("/blank.html", kHead + "<body>");
    webView->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(server->baseURL() + "/first.html")));
    ASSERT_TRUE(host->runUntil([&] { return shows(kRed); }, kPageWait));
    host->settle();
    ASSERT_TRUE(host->tapAt(*window, webView->pageView()->convertPointToView(CGPointMake(100, 300), window.get())));
    // The blank page has no background, so white at the sample point is the sign that it replaced
    // the red page.
    EXPECT_TRUE(host->runUntil([&] { return shows(kWhite); }, kPageWait));
}

TEST_F(PageFramesTest, ThePagesBrowserDrawsAtTheWindowsScaleThoughTheSpareStartedAtAnother) {
    // The spare is started while the native scale is 2, and the scale is set back to 1 before any
    // page loads.
    UIScreen::mainScreen()->setNativeScale(2);
    PageProcess::prepareSpare(PageProcess::Purpose::Web);
    ASSERT_TRUE(host->runUntil([] { return PageProcess::runningCount() > 0; }, kPageWait));
    UIScreen::mainScreen()->setNativeScale(1);
    serve("/page.html", kHead + "<body style=\"background: #0a0\"><p>页</p>");
    webView->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(server->baseURL() + "/page.html")));
    ASSERT_TRUE(host->runUntil([&] { return shows(kGreen); }, kPageWait));
    // The page's browser processes must carry only scale 1 on their command lines, although the
    // spare was started at 2.
    EXPECT_EQ(browserScalesOf(webView->pageView()->processID()), std::set<std::string>{"1.000000"});
}

}  // namespace
