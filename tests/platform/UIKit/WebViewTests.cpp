/*
 * Tests UIWebView against a local test server and hand-written pages. Each WebViewTest gets a
 * fresh 320×480 web view whose delegate is a WebViewRecorder. A test loads something, waits for
 * loading to end, then compares the recorded events, the title read back through script evaluation
 * and the displayed text. Delegate callbacks reach the recorder only when the main run loop runs,
 * so several tests check that an older, stopped or destroyed load reports nothing later.
 * WebViewInWindowTest puts the view in a TestHost key window so taps and wheel gestures reach the
 * page, and it aims them with positions from the page view's findElement.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/Dispatch.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSURL.h"
#include "Foundation/NSURLRequest.h"
#include "Foundation/NSURLSession.h"
#include "Foundation/TransportPolicy.h"
#include "Testing/TestHost.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIScrollView.h"
#include "UIKit/UITouchTracker.h"
#include "UIKit/UIWebView.h"
#include "UIKit/UIWindow.h"
#include "UIKit/WebPageView.h"
#include "support/AppTestCase.h"
#include "support/HostilePages.h"
#include "support/TextBytes.h"

namespace {

// Seconds a page may take to show through the browser on a machine whose every core is busy.
constexpr double kBrowserLoadWait = 120;

// Records each delegate callback as a short event string in order, so a test can compare a whole
// sequence such as {"start", "finish <title>"}; tests clear its fields between loads.
struct WebViewRecorder : UIWebViewDelegate {
    std::vector<std::string> events;
    // Stays true only while every callback so far ran on the main thread; tests read it after all
    // events.
    bool everyCallOnMainThread = true;
    std::optional<NSError> failure;
    std::optional<bool> allowLoads;  // unset: shouldStartLoad is "not implemented"
    // Each shouldStartLoad question in the order asked, as the request's URL string (empty when
    // the request has no URL) and its navigation type.
    std::vector<std::pair<std::string, UIWebViewNavigationType>> asked;

    void note(const std::string& event) {
        events.push_back(event);
        // The && keeps the flag false once any single call came from another thread.
        everyCallOnMainThread = everyCallOnMainThread && NSRunLoop::main().isMainThread();
    }
    void webViewDidStartLoad(UIWebView&) override { note("start"); }
    void webViewDidFinishLoad(UIWebView& webView) override {
        // The finish event carries the title read back from the page, so an event sequence also
        // shows which page ended up loaded.
        note("finish " + webView.stringByEvaluatingJavaScriptFromString("document.title"));
    }
    void webView_didFailLoadWithError(UIWebView&, const NSError& error) override {
        note("fail");
        failure = error;
    }
    std::optional<bool> webView_shouldStartLoadWithRequest(UIWebView&, const NSURLRequest& request,
                                                           UIWebViewNavigationType navigation) override {
        // Every question is recorded, whether or not allowLoads is set.
        asked.emplace_back(request.URL() ? request.URL()->absoluteString() : "", navigation);
        // Returning nullopt leaves the choice to the web view; the link test shows the load then
        // goes ahead.
        return allowLoads;
    }
};

class WebViewTest : public AppTestCase {
protected:
    void SetUp() override {
        AppTestCase::SetUp();
        webView = UIWebView::create(CGRectMake(0, 0, 320, 480));
        recorder = std::make_shared<WebViewRecorder>();
        // The fixture keeps its own reference to the recorder, so tests can still read events
        // after destroying the web view.
        webView->setDelegate(recorder);
    }

    void load(const std::string& address) {
        webView->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(address)));
    }
    // Joins the test server's base URL and a path such as "/help.html".
    std::string page(const std::string& path) const { return server->baseURL() + path; }
    // Each page is laid out in a page process of its own: generous on a busy machine.
    bool waitForEnd() {
        return waitFor([&] { return !webView->isLoading(); }, kBrowserLoadWait);
    }
    // Lets the main queue run what is already posted, without waiting for the network.
    void drainMainQueue() { NSRunLoop::main().runPending(); }
    // Waits on the wall clock (main loop not running) until the server has received `count` requests
    // for the path and every transfer has ended, so that the answers are queued for the main thread.
    void waitForServedWithoutRunningLoop(const std::string& path, size_t count) {
        const auto served = [&] {
            // A zero unfinished count covers every transfer in the process, not only those for
            // this path.
            return server->requestsTo(path).size() >= count && NSURLSessionTask::unfinishedCount() == 0;
        };
        // Polls at most 1000 times at 10 ms, about ten seconds, sleeping rather than running the
        // main loop so the answer stays queued.
        for (int i = 0; i < 1000 && !served(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // ASSERT_TRUE inside a helper returns only from the helper; the fatal failure is still
        // recorded against the test.
        ASSERT_TRUE(served());
    }

    std::shared_ptr<UIWebView> webView;
    std::shared_ptr<WebViewRecorder> recorder;
};

TEST_F(WebViewTest, LoadsAPageAndReportsStartAndFinishOnTheMainThread) {
    load(page("/help.html"));
    // loadRequest marks the view as loading at once, but callbacks wait for the main loop.
    EXPECT_TRUE(webView->isLoading());
    EXPECT_TRUE(recorder->events.empty()) << "nothing is reported before the main loop runs";

    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finish 帮助中心"}));
    EXPECT_TRUE(recorder->everyCallOnMainThread);
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "帮助中心");
    // The displayed text holds the body's words with no markup, and the title element is not part
    // of it.
    EXPECT_NE(webView->displayedText().find("如何捐款？"), std::string::npos);
    EXPECT_EQ(webView->displayedText().find('<'), std::string::npos);
    EXPECT_EQ(webView->displayedText().find("<title>"), std::string::npos);
    ASSERT_TRUE(webView->request());
    EXPECT_EQ(webView->request()->URL()->absoluteString(), page("/help.html"));
}

TEST_F(WebViewTest, ReportsFailureForAddressesItCannotLoad) {
    // The server drops the connection for this path, so that case checks only the error domain.
    server->script("/about.html", ScriptedAnswer::dropped());
    struct Case {
        std::string address;
        bool startsLoading;
        std::optional<int64_t> code;
    };
    // Addresses that are turned away before any network work, by transport security or an
    // unsupported scheme, fail with no start event; startsLoading says which case is which.
    const std::vector<Case> cases = {
        {"http://127.0.0.1:1/help.html", true, NSURLErrorCannotConnectToHost},  // nothing listens: refused
        {page("/about.html"), true, std::nullopt},                              // connection dropped
        {"http://example.invalid/help.html", false, NSURLErrorAppTransportSecurityRequiresSecureConnection},
        {"ftp://127.0.0.1/help.html", false, NSURLErrorUnsupportedURL},
        {"file:///etc/hostname", false, NSURLErrorUnsupportedURL},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.address);
        // Reset per case, so each case's events and error stand alone.
        recorder->events.clear();
        recorder->failure.reset();
        load(testCase.address);
        ASSERT_TRUE(waitForEnd());
        std::vector<std::string> expected =
            testCase.startsLoading ? std::vector<std::string>{"start", "fail"} : std::vector<std::string>{"fail"};
        EXPECT_EQ(recorder->events, expected);
        ASSERT_TRUE(recorder->failure);
        EXPECT_EQ(recorder->failure->domain, NSURLErrorDomain);
        if (testCase.code) {
            EXPECT_EQ(recorder->failure->code, *testCase.code);
        }
    }
    EXPECT_TRUE(recorder->everyCallOnMainThread);
    // After only failures no page was shown, so the title reads as an empty string.
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "");
}

TEST_F(WebViewTest, AWebViewThatGoesWhileItsPageLoadsEndsItsProcessAndHearsNothingMore) {
    webView->loadHTMLString(hostilePage("selectors").html);
    // Waits for the page process to exist, so that there is a process to check for after the view
    // goes.
    ASSERT_TRUE(waitFor([&] { return webView->pageView()->processID() > 0; }));
    const pid_t process = webView->pageView()->processID();
    // A weak reference shows whether the page view is freed together with the web view.
    std::weak_ptr<WebPageView> pageView = webView->pageView();
    webView.reset();
    EXPECT_TRUE(pageView.expired()) << "nothing waiting for the load keeps the page view";
    // kill with signal 0 sends nothing and only probes; a nonzero result means the process is
    // gone.
    ASSERT_TRUE(waitFor([&] { return ::kill(process, 0) != 0; })) << "its process is killed and reaped";
    ASSERT_TRUE(waitForBackgroundWork());
    // The start event was delivered while waiting for the process; no finish or fail follows it.
    EXPECT_EQ(recorder->events, std::vector<std::string>{"start"});
}

TEST_F(WebViewTest, NullRequestFailsWithoutStarting) {
    webView->loadRequest(nullptr);
    ASSERT_TRUE(waitForEnd());
    // Runs anything still queued, so a late callback would show up in the events.
    drainMainQueue();
    EXPECT_EQ(recorder->events, std::vector<std::string>{"fail"});
}

TEST_F(WebViewTest, NewerLoadDropsTheAnswerOfTheOlderOne) {
    load(page("/help.html"));
    // The help page's answer is on its way to the main queue when the about page is asked for.
    waitForServedWithoutRunningLoop("/help.html", 1);
    load(page("/about.html"));

    ASSERT_TRUE(waitForEnd());
    // Any delivered answer for the help page would now show in the events.
    drainMainQueue();
    // One start and the newer page's finish: the older load was replaced before the loop ran and
    // reports nothing.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finish 关于我们"}));
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "关于我们");
    EXPECT_NE(webView->displayedText().find("Carivo"), std::string::npos);
}

TEST_F(WebViewTest, SlowOlderLoadIsDroppedAndNewerHTMLStringWins) {
    // Delays the about page's answer by 0.3 seconds, so the HTML string below starts first and the
    // slow answer arrives afterwards.
    server->script("/about.html", ScriptedAnswer::slowed(0.3));
    load(page("/about.html"));
    webView->loadHTMLString("<title>本地</title><p>本地内容</p>");
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(waitForBackgroundWork());  // the slow answer has arrived by now

    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finish 本地"}));
    EXPECT_EQ(webView->displayedText(), "本地内容");
}

TEST_F(WebViewTest, StopLoadingDropsTheLoadSilently) {
    load(page("/help.html"));
    waitForServedWithoutRunningLoop("/help.html", 1);
    // The answer is already queued for the main thread, so stopLoading has to drop work that has
    // arrived but not yet been handled.
    webView->stopLoading();
    EXPECT_FALSE(webView->isLoading());
    ASSERT_TRUE(waitForBackgroundWork());
    // Not even the start event that was queued before the stop is delivered.
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_EQ(webView->displayedText(), "");
}

TEST_F(WebViewTest, DestroyedWebViewHearsNothingMore) {
    load(page("/help.html"));
    // Destroyed straight after the load, before the main loop has run once.
    webView.reset();
    ASSERT_TRUE(waitForBackgroundWork());
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(WebViewTest, DelegateCanRefuseARequest) {
    recorder->allowLoads = false;
    load(page("/help.html"));
    // The refusal is given inside loadRequest itself, so the view never enters the loading state.
    EXPECT_FALSE(webView->isLoading());
    ASSERT_TRUE(waitForBackgroundWork());
    EXPECT_TRUE(recorder->events.empty());
    // A refused request never reaches the server.
    EXPECT_TRUE(server->requestsTo("/help.html").empty());

    // The same view loads normally once the delegate allows it.
    recorder->allowLoads = true;
    load(page("/help.html"));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finish 帮助中心"}));
}

TEST_F(WebViewTest, AnswersOnlyTheDocumentTitleAsThePagesScriptsLeftItAndShowsTextWithoutMarkup) {
    // The title has runs of whitespace and a script appends '!', so the answer shows both
    // collapsing and script changes.
    webView->loadHTMLString(
        "<html><head><title>\n  Hello \t  World </title><style>p { color: red }</style></head>"
        "<body><p>One <b>two</b>&amp;three</p><script>document.title += '!';</script>"
        "<div>Four<br>Five</div><ul><li>Six</li><li>Seven</li></ul></body></html>");
    ASSERT_TRUE(waitForEnd());

    // Inline tags join within a line, <br> becomes a newline and &amp; is decoded; each part is
    // checked on its own.
    for (const std::string part : {"One two&three", "Four\nFive", "Six", "Seven"})
        EXPECT_NE(webView->displayedText().find(part), std::string::npos) << part;
    EXPECT_EQ(webView->displayedText().find('<'), std::string::npos);
    struct Case {
        std::string script;
        std::string answer;
    };
    // Only a script that is document.title, with surrounding spaces or a trailing semicolon
    // allowed, gets an answer; every other script, the empty one included, answers an empty
    // string.
    const std::vector<Case> cases = {
        {"document.title", "Hello World!"},
        {"  document.title; ", "Hello World!"},
        {"document.body.innerHTML", ""},
        {"alert(document.title)", ""},
        {"", ""},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString(testCase.script), testCase.answer) << testCase.script;
    }
}

TEST_F(WebViewTest, PageWithoutTitleOrMarkupStillLoads) {
    webView->loadHTMLString("plain words only");
    ASSERT_TRUE(waitForEnd());
    // A page without a title still finishes, and its finish event has an empty title after the
    // space.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finish "}));
    EXPECT_EQ(webView->displayedText(), "plain words only");

    // An empty HTML string loads too and leaves no text.
    webView->loadHTMLString("");
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(webView->displayedText(), "");
}

// Places the head markup, title and body verbatim into a fixed page, with the body inside
// span#body, so the caller chooses their bytes and encoding.
std::string pageWith(const std::string& head, const std::string& title, const std::string& body) {
    return "<html><head>" + head + "<title>" + title + "</title></head><body><p><span id=\"body\">" + body +
           "</span></p></body></html>";
}

TEST_F(WebViewTest, APageIsReadInTheCharacterSetItDeclares) {
    const std::string title = "爱心手册", body = "善款去向：王喆";  // 喆 is in GBK, not in GB2312
    const std::string gbkTitle = "\xB0\xAE\xD0\xC4\xCA\xD6\xB2\xE1";
    const std::string gbkBody = "\xC9\xC6\xBF\xEE\xC8\xA5\xCF\xF2\xA3\xBA\xCD\xF5\x86\xB4";
    struct Case {
        std::string name;
        std::string contentType;
        std::string bytes;
        std::string shownBody;
    };
    // The same words are served under different declarations. The Content-Type charset wins over a
    // meta tag, and a byte-order mark wins over a meta tag. With nothing declared, or with an
    // unknown set, the page still reads correctly. Invalid bytes show as U+FFFD, one for each of
    // the two bad bytes here.
    const std::vector<Case> cases = {
        {"<meta charset> only", "text/html", pageWith("<meta charset=\"gb2312\">", gbkTitle, gbkBody), body},
        {"<meta http-equiv> only", "text/html",
         pageWith("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=GBK\">", gbkTitle, gbkBody), body},
        {"Content-Type only", "text/html; charset=gbk", pageWith("", gbkTitle, gbkBody), body},
        {"Content-Type over <meta>", "text/html; charset=utf-8", pageWith("<meta charset=gb2312>", title, body), body},
        {"UTF-16 byte-order mark", "text/html",
         "\xFF\xFE" + utf16Bytes(u"<html><head><meta charset=\"gb2312\"><title>爱心手册</title></head><body><p><span "
                                 u"id=\"body\">善款去向：王喆</span></p></body></html>"),
         body},
        {"UTF-8 byte-order mark", "text/html", "\xEF\xBB\xBF" + pageWith("", title, body), body},
        {"nothing declared", "text/html", pageWith("", title, body), body},
        {"nothing declared, not UTF-8", "text/html", pageWith("", gbkTitle, gbkBody), body},
        {"a set no one knows", "text/html; charset=x-klingon", pageWith("<meta charset=\"tlhIngan\">", title, body),
         body},
        {"bytes not valid in the set", "text/html; charset=utf-8", pageWith("", title, "善款\xFF\xC0去向"),
         "善款\uFFFD\uFFFD去向"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->events.clear();
        ScriptedAnswer answer = ScriptedAnswer::withBody(c.bytes);
        // The Content-Type header is set separately from the body bytes, so a case can declare a
        // charset that differs from the meta tag.
        answer.contentType = c.contentType;
        // Each case scripts the same path again, so every load gets that case's answer.
        server->script("/charset.html", answer);
        load(page("/charset.html"));
        ASSERT_TRUE(waitForEnd());
        // Every case expects the same title, so the declared charset must apply to the head as
        // well as to the body.
        EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finish " + title}));
        EXPECT_EQ(webView->displayedText(), c.shownBody);
    }
}

TEST_F(WebViewTest, ScrollViewFillsTheWebViewAndCarriesEdgeShadows) {
    webView->setFrame(CGRectMake(0, 0, 200, 300));
    webView->layoutIfNeeded();
    // The web view's single subview is its scroll view, which is resized to the view's new 200×300
    // frame.
    ASSERT_EQ(webView->subviews().size(), 1u);
    EXPECT_EQ(webView->subviews().front(), webView->scrollView());
    EXPECT_EQ(webView->scrollView()->frame().size.width, 200);
    EXPECT_EQ(webView->scrollView()->frame().size.height, 300);
    size_t shadows = 0;
    // Image views among the scroll view's subviews are counted as the edge shadows; exactly two
    // are expected.
    for (const auto& subview : webView->scrollView()->subviews())
        if (std::dynamic_pointer_cast<UIImageView>(subview)) ++shadows;
    EXPECT_EQ(shadows, 2u);
    // Scaling to fit is off until a caller turns it on.
    EXPECT_FALSE(webView->scalesPageToFit());
    webView->setScalesPageToFit(true);
    EXPECT_TRUE(webView->scalesPageToFit());
}

// A web view in a key window, as a screen shows it, driven by a person's taps and drags.
class WebViewInWindowTest : public WebViewTest {
protected:
    void SetUp() override {
        WebViewTest::SetUp();
        host = std::make_unique<TestHost>();
        window = host->makeKeyWindow();
        // 375×603 at y 64, inside the key window.
        webView->setFrame(CGRectMake(0, 64, 375, 603));
        window->addSubview(webView);
        // Lets the host finish setting up the window before tests measure or tap.
        host->settle();
    }
    void TearDown() override {
        // The view leaves the window before the window and host are released, and the base
        // teardown runs last.
        webView->removeFromSuperview();
        window = nullptr;
        host.reset();
        WebViewTest::TearDown();
    }
    bool waitForLoad() {
        // Runs through the host, so the window and gestures keep running while the test waits.
        return host->runUntil([&] { return !webView->isLoading(); }, kBrowserLoadWait);
    }
    // Where an element of the page is on the page's screen, as the browser answers.
    CGRect frameOf(const std::string& selector) {
        // The outer optional is set once the callback runs; the inner one is empty when no element
        // matches.
        std::optional<std::optional<CGRect>> answer;
        webView->pageView()->findElement(selector, [&](std::optional<CGRect> frame) { answer = frame; });
        EXPECT_TRUE(host->runUntil([&] { return answer.has_value(); }, kBrowserLoadWait)) << selector;
        EXPECT_TRUE(answer && *answer) << selector;
        // Gives CGRectZero on a timeout or when nothing matches, after the EXPECT failures above
        // have been recorded.
        return answer.value_or(std::nullopt).value_or(CGRectZero);
    }
    // The centre of an element of the page, in window coordinates.
    CGPoint pointOnElement(const std::string& selector) {
        const CGRect onPage = frameOf(selector);
        // Converts the page point into window coordinates, which is the space tapAt expects.
        return webView->pageView()->convertPointToView(CGPointMake(CGRectGetMidX(onPage), CGRectGetMidY(onPage)),
                                                       window.get());
    }

    std::unique_ptr<TestHost> host;
    std::shared_ptr<UIWindow> window;
};

TEST_F(WebViewInWindowTest, ATappedLinkAsksTheDelegateAndLoadsOnlyWhatItAllows) {
    webView->loadHTMLString(
        "<title>起点</title><p>看 <a id=\"refused\" href=\"/refused.html\">不去</a></p>"
        "<p>看 <a id=\"about\" href=\"/about.html\">关于我们</a></p>",
        NSURL::URLWithString(page("/start.html")));
    ASSERT_TRUE(waitForLoad());
    // Drops the questions and events from loading the start page, so only the taps are counted.
    recorder->asked.clear();
    recorder->events.clear();

    recorder->allowLoads = false;
    EXPECT_TRUE(host->tapAt(*window, pointOnElement("#refused")));
    // The delegate is asked asynchronously after the tap, so the test waits for the question
    // before checking it.
    ASSERT_TRUE(host->runUntil([&] { return !recorder->asked.empty(); }, kBrowserLoadWait));
    using Asked = std::pair<std::string, UIWebViewNavigationType>;
    EXPECT_EQ(recorder->asked, (std::vector<Asked>{{page("/refused.html"), UIWebViewNavigationType::LinkClicked}}));
    EXPECT_FALSE(webView->isLoading());
    ASSERT_TRUE(waitForBackgroundWork());
    EXPECT_TRUE(server->requestsTo("/refused.html").empty()) << "a refused link is not loaded";

    recorder->allowLoads.reset();  // a delegate that does not answer lets the link load
    host->tapAt(*window, pointOnElement("#about"));
    // Waits for start and finish together; on a timeout the message reports how many questions
    // were asked and which events arrived.
    ASSERT_TRUE(host->runUntil([&] { return recorder->events.size() == 2; }, kBrowserLoadWait))
        << recorder->asked.size() << " asked; events: " << ::testing::PrintToString(recorder->events);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finish 关于我们"}));
    EXPECT_EQ(webView->request()->URL()->absoluteString(), page("/about.html"));
    // One question per tap: the refused link and the allowed one. The load that follows the
    // allowed tap does not ask again.
    EXPECT_EQ(recorder->asked.size(), 2u) << "asked once per tap, not again by the load";
}

// A page of 8 rows of links a `step` apart, each half a `step` wide and high, on a ground at least `width` CSS px
// wide, without a viewport tag unless `head` has one. Its title counts the clicks and names what the latest hit.
std::string gridOfLinks(int width, int step, const std::string& head = "") {
    // The click listener runs in the capture phase, so every click, on a link or on the ground,
    // updates the title before anything else handles it.
    std::string html = head + "<style>body { margin: 0 } a { position: absolute; background: #36c }</style>" +
                       "<script>let clicks = 0; addEventListener('click', (e) => document.title = ++clicks + ':' +"
                       " e.target.id, true)</script><div id=\"ground\" style=\"width: " +
                       std::to_string(width) + "px; height: " + std::to_string(8 * step) + "px\"></div>";
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column * step + step / 2 <= width; ++column) {
            const std::string cell = std::to_string(row) + "-" + std::to_string(column);
            html += "<a id=\"c" + cell + "\" href=\"/cell-" + cell +
                    ".html\" style=\"left: " + std::to_string(column * step) +
                    "px; top: " + std::to_string(row * step) + "px; width: " + std::to_string(step / 2) +
                    "px; height: " + std::to_string(step / 2) + "px\"></a>";
        }
    return html;
}

TEST_F(WebViewInWindowTest, ATapReachesTheLinkUnderTheFingerAtEveryScaleAndScroll) {
    const auto scale = [this] { return webView->pageView()->pageScale(); };
    const auto until = [this](const std::function<bool()>& predicate) {
        return host->runUntil(predicate, kBrowserLoadWait);
    };
    const auto title = [this] { return webView->stringByEvaluatingJavaScriptFromString("document.title"); };
    const auto onScreen = [this](CGPoint onPage) {
        return webView->pageView()->convertPointToView(onPage, window.get());
    };
    // Gives a function that waits until the scale is within 0.01 of 375/width; e.g. 980 gives
    // about 0.383.
    const auto atFitScale = [&](double width) {
        // Width is captured by value because the returned function is called after atFitScale
        // returns.
        return [&, width] { return until([&] { return std::fabs(scale() - 375 / width) < 0.01; }); };
    };
    struct Case {
        std::string name;
        int width, step;
        std::string head;
        std::function<bool()> shown;  // brings the page to the scale and scroll of the case
    };
    // The third case only waits for a scale below 0.3, since fitting 1960 px in 375 gives about
    // 0.191. The fourth zooms three times around page point (190, 300) to about 1.148, then wheels
    // by (100, 150) until the scroll has grown by more than 20 on both axes.
    const std::vector<Case> cases = {
        {"a page at the device's width", 375, 80,
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">", atFitScale(375)},
        {"a 980 px page fit to the view", 980, 160, "", atFitScale(980)},
        {"a 1,960 px page below half its size", 1960, 320, "", [&] { return until([&] { return scale() < 0.3; }); }},
        {"a 980 px page zoomed in and scrolled", 980, 160, "",
         [&] {
             UITouchTracker wheel;
             if (!atFitScale(980)() || !wheel.zoom(onScreen(CGPointMake(190, 300)), 3) ||
                 !until([&] { return std::fabs(scale() - 3 * 375 / 980.0) < 0.01; }))
                 return false;
             const CGPoint zoomed = webView->pageView()->pageScroll();
             return wheel.scroll(onScreen(CGPointMake(190, 300)), CGPointMake(100, 150)) && until([&] {
                        const CGPoint scroll = webView->pageView()->pageScroll();
                        return scroll.x > zoomed.x + 20 && scroll.y > zoomed.y + 20;
                    });
         }},
    };
    // The page at rest: its corner, as the browser measures it, where the latest frame's scroll and scale show it,
    // twice running at the same scroll (a scroll's step glides a while).
    const auto atRest = [&] {
        // Held by shared pointer so that the callback stays valid even if it answers after atRest
        // has returned.
        auto corner = std::make_shared<std::optional<std::optional<CGRect>>>();
        bool asked = false;
        std::optional<CGPoint> matched;
        // Each poll asks once and waits for the answer. The page counts as shown when the ground's
        // origin equals minus scroll × scale within 1 px; e.g. scroll x 100 at scale 1.148 puts it
        // at −114.8. It counts as at rest only when two answers in a row match at the same scroll.
        return until([&] {
            if (!asked) {
                asked = true;
                *corner = std::nullopt;
                webView->pageView()->findElement("#ground", [corner](std::optional<CGRect> frame) { *corner = frame; });
            }
            if (!corner->has_value()) return false;
            asked = false;
            const CGPoint scroll = webView->pageView()->pageScroll();
            const bool shown = corner->value() && std::fabs(corner->value()->origin.x + scroll.x * scale()) < 1 &&
                               std::fabs(corner->value()->origin.y + scroll.y * scale()) < 1;
            const bool still = shown && matched && CGPointEqualToPoint(*matched, scroll);
            matched = shown ? std::optional<CGPoint>(scroll) : std::nullopt;
            return still;
        });
    };
    // Every link is refused, so taps only ask the delegate and the grid page stays loaded.
    recorder->allowLoads = false;
    const CGRect view = webView->pageView()->bounds();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        webView->loadHTMLString(gridOfLinks(cases[i].width, cases[i].step, cases[i].head),
                                NSURL::URLWithString(page("/grid.html")));
        ASSERT_TRUE(waitForLoad());
        ASSERT_TRUE(cases[i].shown()) << scale();
        ASSERT_TRUE(atRest());
        // The link furthest into the page that shows whole with the gap to its right.
        std::string target;
        CGRect link = CGRectZero;
        // Searches from the last row and column backwards and stops at the first link that fits.
        // The first column tried can be past the grid: for 980/160 that is column 6, whose element
        // does not exist, so the answer is empty and the search skips it.
        for (int row = 7; row >= 0 && target.empty(); --row)
            for (int column = cases[i].width / cases[i].step; column >= 0 && target.empty(); --column) {
                const std::string cell = std::to_string(row) + "-" + std::to_string(column);
                std::optional<std::optional<CGRect>> answer;
                webView->pageView()->findElement("#c" + cell, [&](std::optional<CGRect> frame) { answer = frame; });
                ASSERT_TRUE(until([&] { return answer.has_value(); }));
                if (!*answer) continue;
                // Doubling the width takes in the gap to the right, since a link is step/2 wide
                // and the next one starts a full step away.
                const CGRect withGap = CGRectMake((*answer)->origin.x, (*answer)->origin.y, (*answer)->size.width * 2,
                                                  (*answer)->size.height);
                if (!CGRectContainsRect(view, withGap)) continue;
                target = cell;
                link = **answer;
            }
        ASSERT_FALSE(target.empty()) << "no link shows whole";
        recorder->asked.clear();
        // A tap beside the link, in the gap to its right, hits the ground and follows nothing; one on its centre
        // follows it.
        EXPECT_TRUE(host->tapAt(*window,
                                onScreen(CGPointMake(CGRectGetMaxX(link) + link.size.width / 2, CGRectGetMidY(link)))));
        // The capture listener counts the ground tap as click 1.
        EXPECT_TRUE(until([&] { return title() == "1:ground"; })) << title();
        EXPECT_TRUE(host->tapAt(*window, onScreen(CGPointMake(CGRectGetMidX(link), CGRectGetMidY(link)))));
        EXPECT_TRUE(until([&] { return title() == "2:c" + target; })) << title();
        ASSERT_TRUE(until([&] { return !recorder->asked.empty(); }));
        using Asked = std::pair<std::string, UIWebViewNavigationType>;
        // Only the tap on the link asks the delegate; the tap on the ground asks nothing.
        EXPECT_EQ(recorder->asked,
                  (std::vector<Asked>{{page("/cell-" + target + ".html"), UIWebViewNavigationType::LinkClicked}}))
            << "scale " << scale() << ", link at " << link.origin.x << ", " << link.origin.y;
    }
}

TEST_F(WebViewInWindowTest, APageWiderThanTheViewScalesToFit) {
    webView->setScalesPageToFit(true);
    webView->loadHTMLString(
        "<table width=\"1019\"><tr><td>善款去了哪里？</td><td width=\"200\">"
        "<a id=\"link\" href=\"/about.html\" style=\"font-size: 60px\">关于我们</a></td></tr>"
        "</table>",
        NSURL::URLWithString(page("/start.html")));
    ASSERT_TRUE(waitForLoad());
    // The 1019 px table fits 375 at about 0.368, so the test waits for a scale below 0.5.
    ASSERT_TRUE(host->runUntil([&] { return webView->pageView()->pageScale() < 0.5; }, kBrowserLoadWait));
    const CGRect link = frameOf("#link");
    EXPECT_LE(CGRectGetMaxX(link), 375) << "the whole page shows at the view's width";
}

}  // namespace
