/*
 * Drives real web pages through the web view as a phone user would: taps, drags, throws, double
 * taps, and typing through UIKeyboardInput. The WebPageInputTest fixture loads a page from the
 * local server and waits until it is shown and laid out. It converts page points to window points
 * for the host's touches and polls state with waitUntil, because the page process answers
 * asynchronously. Each case serves its HTML at its own path, loads it, and runs its check. The
 * pages report what they saw by writing document.title, which the tests read back through
 * JavaScript.
 */
#include <cmath>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/NSURL.h"
#include "Foundation/NSURLRequest.h"
#include "Testing/TestHost.h"
#include "UIKit/PageProcess.h"
#include "UIKit/UIKeyboardInput.h"
#include "UIKit/UIScrollView.h"
#include "UIKit/UITouchTracker.h"
#include "UIKit/UIWebView.h"
#include "UIKit/UIWindow.h"
#include "UIKit/WebPageView.h"
#include "support/WebPageTestCase.h"

// Named: the suite is built as one unit with the other web page tests.
namespace page_input {

// Makes the page lay out at the view's width at scale 1. Cases without this tag get a wider layout
// that is fitted to the view, as the 980 px case expects.
const std::string kDeviceWidth = "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">";

// A web view in a key window below a navigation bar's height, its pages drawn by the browser of their page process
// and served by the local platform server; the person's taps, drags and keys come through the window.
class WebPageInputTest : public WebPageTestCase {
public:
    // Tests read the page's scale, scroll, focus and throw state through the web view's page view.
    WebPageView& page() const { return *webView->pageView(); }
    PlatformServer& platform() { return *server; }
    // Loads the page and waits until its own frame shows and its layout is known.
    bool load(const std::string& path) {
        // address turns the path into a URL on the local server.
        webView->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(address(path))));
        // A finished load is not enough: taps need the page's own frame to be showing and its
        // layout to be known.
        return waitUntil([&] {
            return !webView->isLoading() && page().hasPage() && page().showsPageFrame() &&
                   page().pageLead().hasLayout();
        });
    }
    std::string title() const { return webView->stringByEvaluatingJavaScriptFromString("document.title"); }
    // The focused field's value as the page shows it in its title (kShowValue), line breaks as \n.
    bool valueIs(const std::string& wanted) { return titleIs("[" + wanted + "]"); }
    // Polls until the title matches. On timeout it records a failure with both titles and returns
    // false, so callers can ASSERT and stop.
    bool titleIs(const std::string& wanted) {
        const bool reached = waitUntil([&] { return title() == wanted; });
        EXPECT_TRUE(reached) << "title \"" << title() << "\", wanted \"" << wanted << "\"";
        return reached;
    }
    // The nested optional tells "no answer yet" apart from "answered: no such element". Both a
    // timeout and a missing element return nullopt.
    std::optional<CGRect> element(const std::string& selector) {
        std::optional<std::optional<CGRect>> answer;
        page().findElement(selector, [&](std::optional<CGRect> frame) { answer = frame; });
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); })) << selector;
        return answer.value_or(std::nullopt);
    }
    // The host's touches take window points, while tests give page-view points.
    CGPoint inWindow(CGPoint onPage) const { return page().convertPointToView(onPage, window.get()); }
    void tapAt(CGPoint onPage) { EXPECT_TRUE(host->tapAt(*window, inWindow(onPage))); }
    void tap(const std::string& selector) {
        auto frame = element(selector);
        ASSERT_TRUE(frame) << selector;
        // Taps the centre of the element's frame.
        tapAt(CGPointMake(CGRectGetMidX(*frame), CGRectGetMidY(*frame)));
    }
    // Taps the field and waits until the view takes the window's typing for it.
    void focus(const std::string& selector) {
        tap(selector);
        // Focus from a tap arrives asynchronously, so this waits for the page view to be first
        // responder and for the keyboard input to have a text responder.
        EXPECT_TRUE(waitUntil([&] { return page().isFirstResponder() && UIKeyboardInput::textInputResponder(); }))
            << selector;
    }
    void drag(CGPoint from, CGPoint to, double seconds) { host->drag(*window, inWindow(from), inWindow(to), seconds); }
    // Runs the thrown page's steps on the clock until it rests: the steps it took.
    int runThrow() {
        int steps = 0;
        // Each step advances the clock by one frame interval. The cap of 600 steps keeps a throw
        // that never rests from hanging the test.
        while (page().isThrown() && steps < 600) {
            host->advance(UIScrollView::kFrameInterval);
            ++steps;
        }
        return steps;
    }
};

// The page writes what it saw into its title, which the view reads from the page.
const std::string kShowValue =
    "<script>const show = () => document.title = '[' + document.activeElement.value.replace(/\\n/g, '\\\\n') + ']';"
    " addEventListener('input', show); addEventListener('compositionend', show)</script>";

// A named HTML page and the checks run against it once it is loaded.
struct Case {
    std::string name;
    std::string html;
    std::function<void(WebPageInputTest&)> check;
};

TEST_F(WebPageInputTest, APageIsUsedAsOnAPhone) {
    // The target of the first case's form.
    serve("/searched.html", "<title>搜索结果</title><p>结果");
    const std::vector<Case> cases = {
        {"typed Latin and Chinese text, a composition and a paste show in the tapped field; Return sends its form",
         kDeviceWidth +
             "<form action=\"/searched.html\"><input id=\"q\" name=\"q\" style=\"font-size: 20px\">"
             "</form>" +
             kShowValue,
         [](WebPageInputTest& t) {
             t.focus("#q");
             // Read after focusing, so it describes the tapped field.
             const CGRect field = UIKeyboardInput::textInputRect();
             EXPECT_GT(field.size.width, 100) << "the input method's window goes by the page's field";
             EXPECT_TRUE(UIKeyboardInput::insertText("give "));
             ASSERT_TRUE(t.valueIs("give "));
             EXPECT_TRUE(UIKeyboardInput::setComposition("shan"));
             ASSERT_TRUE(t.valueIs("give shan")) << "the composition shows in the field";
             // Committed text replaces the composition "shan".
             EXPECT_TRUE(UIKeyboardInput::insertText("善款"));
             ASSERT_TRUE(t.valueIs("give 善款"));
             EXPECT_TRUE(UIKeyboardInput::paste("to\nall"));
             ASSERT_TRUE(t.valueIs("give 善款to all")) << "a one-line field takes a line break as a space";
             // deleteBackward gives "…to al", Left puts the caret before "l", Delete removes that
             // "l", and "!" is typed at the end: "give 善款to a!".
             EXPECT_TRUE(UIKeyboardInput::deleteBackward());
             EXPECT_TRUE(UIKeyboardInput::pressKey(UIKeyboardInput::Key::Left));
             EXPECT_TRUE(UIKeyboardInput::pressKey(UIKeyboardInput::Key::Delete));
             EXPECT_TRUE(UIKeyboardInput::insertText("!"));
             ASSERT_TRUE(t.valueIs("give 善款to a!"));
             // Clears the log so that only the form's request is counted.
             t.platform().clearRequests();
             EXPECT_TRUE(UIKeyboardInput::insertReturn());
             ASSERT_TRUE(t.titleIs("搜索结果")) << "the form went, as the page's navigation";
             const auto requests = t.platform().requests();
             ASSERT_EQ(requests.size(), 1u);
             EXPECT_EQ(requests.front().param("q"), "give 善款to a!");
             EXPECT_FALSE(t.page().isFirstResponder()) << "the next page has no field with the focus";
         }},
        {"a text area takes line breaks and Tab moves to the page's next field",
         kDeviceWidth + "<textarea id=\"notes\"></textarea><input id=\"q\">" + kShowValue,
         [](WebPageInputTest& t) {
             t.focus("#notes");
             // "\r\n" becomes one line break. kShowValue shows each break as \n.
             EXPECT_TRUE(UIKeyboardInput::paste("一\r\n二"));
             EXPECT_TRUE(UIKeyboardInput::insertReturn());
             ASSERT_TRUE(t.valueIs("一\\n二\\n"));
             // Moves to the page's next field, #q.
             EXPECT_TRUE(UIKeyboardInput::moveFocus(true));
             EXPECT_TRUE(UIKeyboardInput::insertText("next"));
             EXPECT_TRUE(t.valueIs("next"));
         }},
        {"text typed at once after a tap on another field goes to the tapped field",
         kDeviceWidth + "<input id=\"a\"><input id=\"b\"><script>addEventListener('input', () =>"
                        " document.title = a.value + '|' + b.value)</script>",
         [](WebPageInputTest& t) {
             t.focus("#a");
             EXPECT_TRUE(UIKeyboardInput::insertText("1"));
             ASSERT_TRUE(t.titleIs("1|"));
             t.tap("#b");
             // The keyboard is still attached to the page when the tap's focus change arrives, so
             // the text lands in #b.
             EXPECT_TRUE(UIKeyboardInput::insertText("2")) << "the page's field before still has the keyboard";
             EXPECT_TRUE(t.titleIs("1|2"));
         }},
        {"keys go nowhere while no field of the page has the focus",
         kDeviceWidth + "<p id=\"text\" style=\"height: 100px\">文字</p><input id=\"q\" autofocus>" + kShowValue +
             "<script>addEventListener('keydown', () => document.title = 'key');"
             " q.addEventListener('input', () => { show(); if (q.value === 'a') q.blur() })</script>",
         [](WebPageInputTest& t) {
             // The field a script focused was not the person's choice: the window keeps its keys.
             EXPECT_FALSE(UIKeyboardInput::textInputResponder());
             // The field was focused by autofocus, not by the person, so the keyboard takes
             // nothing.
             EXPECT_FALSE(UIKeyboardInput::insertText("x"));
             // Tapping plain text gives no field the focus.
             t.tap("#text");
             EXPECT_FALSE(UIKeyboardInput::insertText("x"));
             EXPECT_FALSE(UIKeyboardInput::insertReturn());
             EXPECT_FALSE(t.page().isFirstResponder());
             // A field that loses the focus by itself takes no more.
             t.focus("#q");
             // The page's script blurs #q once its value is "a".
             EXPECT_TRUE(UIKeyboardInput::insertText("a"));
             ASSERT_TRUE(t.valueIs("a"));
             EXPECT_TRUE(t.waitUntil([&] { return !t.page().isFirstResponder(); }));
             EXPECT_FALSE(UIKeyboardInput::insertText("b"));
             // Writing to the page view directly is refused as well.
             EXPECT_FALSE(t.page().insertTextFromUser("b"));
             t.tap("#text");
             // Any keydown would have set the title to "key", so "[a]" shows that no key reached
             // the page.
             EXPECT_TRUE(t.valueIs("a")) << "no key reached the page";
         }},
        {"a page listening to touches sees a tap's touches and click, and a drag's moves",
         kDeviceWidth + "<style>body { margin: 0 } #pad { height: 300px; background: #eee; touch-action: none }</style>"
                        "<div id=\"pad\"></div><script>const seen = [];"
                        " for (const name of ['touchstart', 'touchmove', 'touchend', 'mousedown', 'click'])"
                        "   pad.addEventListener(name, (e) => { if (seen[seen.length - 1] !== name) seen.push(name);"
                        "     document.title = seen.join(' ') });</script>",
         [](WebPageInputTest& t) {
             // The body has no margin, so (100, 100) lies inside #pad.
             t.tapAt(CGPointMake(100, 100));
             ASSERT_TRUE(t.titleIs("touchstart touchend mousedown click"));
             t.drag(CGPointMake(100, 100), CGPointMake(250, 110), 0.3);
             // The listener skips a name equal to the last one, so the many touchmove events of
             // the drag add a single entry, and the drag adds no mouse events.
             EXPECT_TRUE(t.titleIs("touchstart touchend mousedown click touchstart touchmove touchend"));
         }},
        {"a drag begun on the page keeps the page when an inner box comes under the finger, and one begun in the box "
         "keeps the box",
         kDeviceWidth +
             "<style>body { margin: 0 } #box { height: 400px; overflow: auto }</style>"
             "<p id=\"text\" style=\"height: 200px; margin: 0\">文字</p><div id=\"box\"><div style=\"height: 3000px\">"
             "</div></div><div style=\"height: 2000px\"></div><script>const show = () => document.title ="
             " Math.round(scrollY) + ' ' + Math.round(box.scrollTop); addEventListener('scroll', show);"
             " box.addEventListener('scroll', show)</script>",
         [](WebPageInputTest& t) {
             ASSERT_TRUE(t.waitUntil([&] { return t.page().pageScale() == 1; })) << t.page().pageScale();
             // Slow drags: the finger lifts without throwing (a browser busy on a loaded machine may still carry the
             // page a little further after the lift: what matters is which of the two moved).
             const auto scrolled = [&t] {
                 // Stays at −1 if the title cannot be parsed.
                 int page = -1, box = -1;
                 std::sscanf(t.title().c_str(), "%d %d", &page, &box);
                 return std::pair{page, box};
             };
             // Starts on #text, which covers page heights 0–200, so the drag scrolls the page.
             t.drag(CGPointMake(100, 150), CGPointMake(100, 50), 4);
             ASSERT_TRUE(t.waitUntil([&] { return scrolled().first >= 100; })) << t.title();
             const int page = scrolled().first;
             EXPECT_EQ(scrolled().second, 0) << "the box under the finger stays";
             // With the page scrolled up by at least 100, this start point lies inside #box, so
             // the drag scrolls the box.
             t.drag(CGPointMake(100, 300), CGPointMake(100, 200), 4);
             EXPECT_TRUE(t.waitUntil([&] { return scrolled().second >= 100; })) << t.title();
             EXPECT_EQ(scrolled().first, page) << "the page stays while the box moves";
         }},
        {"a thrown page keeps moving after the finger lifts, slowing as the app's lists do",
         kDeviceWidth + "<style>body { margin: 0 }</style><div style=\"height: 20000px\"></div>"
                        "<script>addEventListener('scrollend', () => document.title = 'end ' + Math.round(scrollY))"
                        "</script>",
         [](WebPageInputTest& t) {
             // 200 points in 0.1 s is about 2000 points a second at release.
             t.drag(CGPointMake(100, 400), CGPointMake(100, 200), 0.1);
             EXPECT_TRUE(t.page().isThrown());
             const int steps = t.runThrow();
             // About 2000 points a second, kept at 0.998 a millisecond: a second or more of steps, some 1000 points.
             EXPECT_GT(steps, 30);
             ASSERT_TRUE(t.waitUntil([&] { return t.title().rfind("end ", 0) == 0 && !t.page().isThrown(); }));
             // The page's scroll is reported asynchronously, so the test waits for it to come
             // through.
             ASSERT_TRUE(t.waitUntil([&] { return t.page().pageScroll().y > 900; })) << t.page().pageScroll().y;
             EXPECT_LT(t.page().pageScroll().y, 1600);
         }},
        {"a thrown page stops at its end, and a new touch stops it",
         kDeviceWidth + "<style>body { margin: 0 }</style><div style=\"height: 1500px\"></div>",
         [](WebPageInputTest& t) {
             // (The page's frames tell its scale: a frame drawn before its viewport tag held may be of another.)
             ASSERT_TRUE(t.waitUntil([&] { return t.page().pageScale() == 1; })) << t.page().pageScale();
             // A fast 300-point throw on a short page.
             t.drag(CGPointMake(100, 500), CGPointMake(100, 200), 0.05);
             const int steps = t.runThrow();
             EXPECT_LT(steps, 60) << "it stopped at the end, well before it would rest";
             // The scroll must settle within one point of the end that the test computes.
             EXPECT_TRUE(t.waitUntil([&] { return std::fabs(t.page().pageScroll().y - (1500 - 603)) < 1; }))
                 << t.page().pageScroll().y;
             t.drag(CGPointMake(100, 100), CGPointMake(100, 400), 0.05);
             EXPECT_TRUE(t.page().isThrown());
             t.host->advance(UIScrollView::kFrameInterval);
             // A touch after one step of the new throw must stop it.
             t.tapAt(CGPointMake(100, 300));
             EXPECT_FALSE(t.page().isThrown());
         }},
        {"a double tap zooms a page laid out at 980 px to about twice and back to the fit",
         "<div style=\"width: 980px; height: 3000px; background: linear-gradient(#fff, #00f)\"></div>",
         [](WebPageInputTest& t) {
             // 375 points of view over 980 layout pixels, about 0.383.
             const double fit = 375.0 / 980;
             ASSERT_TRUE(t.waitUntil([&] { return std::fabs(t.page().pageScale() - fit) < 0.01; }));
             UITouchTracker touches;
             touches.doubleTap(t.inWindow(CGPointMake(100, 200)));
             // The shift ratio changes at once, before the page redraws at the new scale.
             EXPECT_NEAR(t.page().pageShift().ratio, 2, 0.01) << "zoomed at once";
             EXPECT_TRUE(t.waitUntil([&] { return std::fabs(t.page().pageScale() - 2 * fit) < 0.05; }))
                 << t.page().pageScale();
             // A second double tap returns to the fitted scale.
             touches.doubleTap(t.inWindow(CGPointMake(100, 200)));
             EXPECT_TRUE(t.waitUntil([&] { return std::fabs(t.page().pageScale() - fit) < 0.01; }))
                 << t.page().pageScale();
         }},
        {"a double tap does nothing to a page at the device's width that may not zoom",
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1, user-scalable=no\">"
         "<div style=\"height: 3000px\"></div>",
         [](WebPageInputTest& t) {
             ASSERT_TRUE(t.waitUntil([&] { return t.page().pageScale() == 1; })) << t.page().pageScale();
             UITouchTracker touches;
             touches.doubleTap(t.inWindow(CGPointMake(100, 200)));
             // A default Shift means the page was not shifted or zoomed at all.
             EXPECT_EQ(t.page().pageShift(), WebPageLead::Shift{});
         }},
    };
    // Each case gets its own path, so one case's page is not reused by the next. SCOPED_TRACE
    // labels any failure with the case's name, and a failed load stops the whole test.
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string path = "/case" + std::to_string(i) + ".html";
        serve(path, cases[i].html);
        ASSERT_TRUE(load(path));
        cases[i].check(*this);
    }
}

}  // namespace page_input
