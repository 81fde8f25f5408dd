/*
 * Drives a web view through five loads of large content and checks two outcomes: pages within the
 * size bound are displayed, and oversized or endless ones fail without disturbing what was shown
 * before. LargeDocumentRecorder is set as the view's delegate in SetUp and logs each callback as a
 * string, keeping the last error. For each case the test first loads a small earlier page and
 * waits for it to finish. It then clears the log, runs the case's load closure and waits for
 * loading to stop. Finally it compares the log, the displayed text and the page title.
 */
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/NSURL.h"
#include "Foundation/NSURLRequest.h"
#include "Foundation/TransportPolicy.h"
#include "UIKit/UIWebView.h"
#include "support/AppTestCase.h"

namespace {

// Seconds a page of several MB may take to show through the browser on a machine whose every core is busy.
constexpr double kLargeDocumentWait = 180;

// Records events in callback order; each "finish" entry carries the title read from the page at
// that moment, so the test can tell which document finished.
struct LargeDocumentRecorder : UIWebViewDelegate {
    std::vector<std::string> events;
    // Holds the error from the latest failed load; the test resets it before each case so an
    // earlier case's error cannot satisfy a later check.
    std::optional<NSError> failure;

    void webViewDidStartLoad(UIWebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(UIWebView& webView) override {
        events.push_back("finish " + webView.stringByEvaluatingJavaScriptFromString("document.title"));
    }
    void webView_didFailLoadWithError(UIWebView&, const NSError& error) override {
        events.push_back("fail");
        failure = error;
    }
};

// A page of exactly `size` bytes titled `title`, padded with a comment (cheap to lay out).
std::string largeDocumentOfSize(size_t size, const std::string& title) {
    const std::string head = "<html><head><title>" + title + "</title></head><body><p>内容</p><!--";
    const std::string tail = "--></body></html>";
    // The padding is whatever is left after the head and tail bytes, so `size` must exceed their
    // combined length; head.size() counts the UTF-8 bytes of the two Chinese characters, not two
    // characters.
    return head + std::string(size - head.size() - tail.size(), 'x') + tail;
}

class LargeDocumentTest : public AppTestCase {
protected:
    void SetUp() override {
        AppTestCase::SetUp();
        webView = UIWebView::create(CGRectMake(0, 0, 320, 480));
        recorder = std::make_shared<LargeDocumentRecorder>();
        webView->setDelegate(recorder);
    }

    void loadPath(const std::string& path) {
        webView->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(server->baseURL() + path)));
    }
    // Returns false if loading is still going after kLargeDocumentWait seconds, so a hung load
    // fails the ASSERT instead of blocking the test.
    bool waitForEnd() {
        return waitFor([&] { return !webView->isLoading(); }, kLargeDocumentWait);
    }

    std::shared_ptr<UIWebView> webView;
    std::shared_ptr<LargeDocumentRecorder> recorder;
};

// A page of several MB, as real pages are, loads; one past what its transfer or its page process takes fails as a
// failed load, the view keeping the page it showed and loading the next one as before.
TEST_F(LargeDocumentTest, APageOfSeveralMegabytesLoadsAndOnePastItsBoundsFails) {
    constexpr size_t kMegabyte = 1024 * 1024;
    struct Case {
        std::string name;
        std::function<void()> load;
        bool shown;
    };
    // The first two cases must display and finish; the last three must fail with
    // NSURLErrorDataLengthExceedsMaximum.
    const std::vector<Case> cases = {
        {"a 6 MB page",
         [this] {
             ScriptedAnswer answer = ScriptedAnswer::withBody(largeDocumentOfSize(6 * kMegabyte, "a 6 MB page"));
             answer.contentType = "text/html; charset=utf-8";
             server->script("/large.html", answer);
             loadPath("/large.html");
         },
         true},
        {"a 6 MB string",
         [this] {
             webView->loadHTMLString(largeDocumentOfSize(6 * kMegabyte, "a 6 MB string"),
                                     NSURL::URLWithString(server->baseURL() + "/string.html"));
         },
         true},
        {"a page that says it is 200 MB",
         [this] {
             // Only a few body bytes follow the header, so the expected failure must come from the
             // declared Content-Length of 209715200 bytes (200 × 1048576) alone.
             server->script("/large.html", ScriptedAnswer::raw("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                                                               "Content-Length: 209715200\r\n\r\n<html><title>"));
             loadPath("/large.html");
         },
         false},
        {"a page whose bytes never end",
         [this] {
             ScriptedAnswer answer = ScriptedAnswer::endlessBody("<html><head><title>endless</title></head><!--");
             answer.contentType = "text/html";
             server->script("/large.html", answer);
             loadPath("/large.html");
         },
         false},
        {"a string past what a page process takes",
         [this] {
             // One byte over kMaximumPageSize and given without a base URL, unlike the 6 MB string
             // case.
             webView->loadHTMLString(
                 largeDocumentOfSize(UIWebView::kMaximumPageSize + 1, "a string past what a page process takes"));
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reloading the earlier page before every case lets the failing cases check that it
        // survives; the log is cleared only after its own start and finish have been recorded.
        webView->loadHTMLString("<title>之前</title><p>之前的页面</p>");
        ASSERT_TRUE(waitForEnd());
        recorder->events.clear();
        recorder->failure.reset();

        c.load();
        ASSERT_TRUE(waitForEnd());
        if (c.shown) {
            EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finish " + c.name}));
            // The padding sits inside an HTML comment, so "内容" is the only visible text of a large
            // page.
            EXPECT_EQ(webView->displayedText(), "内容");
        } else {
            EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "fail"}));
            ASSERT_TRUE(recorder->failure);
            EXPECT_EQ(recorder->failure->code, NSURLErrorDataLengthExceedsMaximum);
            EXPECT_EQ(webView->displayedText(), "之前的页面");
            EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "之前");
        }
    }
}

}  // namespace
