/*
 * Tests a web view whose pages a separate page process draws. Each test serves HTML through the
 * fixture's local server, loads it, and then checks what the page view reports (element frames,
 * colours at points, title, scroll, scale and lead) or what the server received. The WebPageTest
 * helpers wrap the page view's asynchronous answers in waitUntil polling, so a check passes once a
 * later frame bears it out. Table-driven tests serve each Case's HTML, load it and run its check
 * in order. Other tests cover the page process families and their profile folders, a family memory
 * bound, and a parameterised suite of hostile pages.
 */
#include <algorithm>
#include <cairo.h>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "Foundation/NSURL.h"
#include "Foundation/NSURLRequest.h"
#include "Testing/TestHost.h"
#include "UIKit/PageLaunch.h"
#include "UIKit/PageProcess.h"
#include "UIKit/UITouchTracker.h"
#include "UIKit/UIWebView.h"
#include "UIKit/UIWindow.h"
#include "UIKit/WebPageView.h"
#include "support/HostilePages.h"
#include "support/PageProcesses.h"
#include "support/WebPageTestCase.h"

namespace {

// Takes its own copy and lowers each byte, casting to unsigned char first, because std::tolower is
// undefined for negative char values other than EOF. Bytes above ASCII, such as UTF-8 sequences,
// pass through unchanged in the C locale. The tests use it to match HTTP header names, which are
// case-insensitive.
std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A web view in a key window below a navigation bar's height, as the web screen shows it, its pages drawn by the
// browser of their page process and served by the local platform server.
class WebPageTest : public WebPageTestCase {
public:
    // Reads the title through the script bridge, so it holds whatever a page script last assigned
    // to document.title, not only the <title> tag.
    std::string title() const { return webView->stringByEvaluatingJavaScriptFromString("document.title"); }
    // The outer optional records that findElement has answered, and the inner one whether it found
    // the element. If the wait times out, the EXPECT fails and the nullopt returned looks the same
    // to the caller as an element that is not there.
    std::optional<CGRect> element(const std::string& selector) {
        std::optional<std::optional<CGRect>> answer;
        webView->pageView()->findElement(selector, [&](std::optional<CGRect> frame) { answer = frame; });
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); })) << selector;
        return answer.value_or(std::nullopt);
    }
    // Waits until the screen shows the colour at the point of the page view.
    bool showsColour(CGPoint point, Colour wanted) {
        // A point with no pixel yet, for example before the first frame, counts as not yet showing
        // and is polled again. near() lets encoded frames differ by a few levels.
        return waitUntil([&] {
            auto pixel = webView->pageView()->colorAtPoint(point);
            return pixel && near(colourOf(*pixel), wanted);
        });
    }
    // Host taps and drags take window points, so every point on the page goes through here before
    // reaching the host.
    CGPoint inWindow(CGPoint onPage) const { return webView->pageView()->convertPointToView(onPage, window.get()); }
    // Taps the middle of the element, as a finger does.
    void tap(const std::string& selector) {
        // An ASSERT in a void helper returns only from tap() itself; the calling test goes on and
        // fails later on whatever the tap should have done.
        auto frame = element(selector);
        ASSERT_TRUE(frame) << selector;
        EXPECT_TRUE(host->tapAt(*window, inWindow(CGPointMake(CGRectGetMidX(*frame), CGRectGetMidY(*frame)))));
    }
};

// kDeviceWidth makes the layout width the view's width at scale 1. kReportWidth copies the root
// element's clientWidth into the title on load, so title() can read the page's layout width.
const std::string kDeviceWidth = "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">";
const std::string kReportWidth =
    "<script>addEventListener('load', () => document.title = document.documentElement.clientWidth)</script>";

// Each case's HTML is served at its own path and loaded in the same web view, one after another.
TEST_F(WebPageTest, PagesLookAsAPhonesBrowserDrawsThem) {
    struct Case {
        std::string name;
        std::string html;
        std::function<void(WebPageTest&)> check;
    };
    const std::vector<Case> cases = {
        {"hsl colours and a theme's custom properties",
         "<html class=\"dark\">" + kDeviceWidth +
             "<style>.dark { --ground: hsl(210, 80%, 40%); --gap: 10px } body { margin: 0 }"
             " #bar { height: calc(var(--gap) * 20); background: var(--ground) }</style><div id=\"bar\"></div>",
         [](WebPageTest& t) {
             // hsl(210, 80%, 40%) works out as chroma 0.64, m 0.08, giving rgb (0.08, 0.40, 0.72)
             // × 255, which is about (20, 102, 184). The bar's height calc(10px * 20) is 200.
             EXPECT_TRUE(t.showsColour(CGPointMake(100, 100), {20, 102, 184}));
             auto bar = t.element("#bar");
             ASSERT_TRUE(bar);
             EXPECT_NEAR(bar->size.height, 200, 1);
         }},
        {"a flex row",
         kDeviceWidth +
             "<style>body { margin: 0 } div div { width: 100px; height: 50px }</style><div style=\"display: flex\">"
             "<div id=\"a\" style=\"background: #f00\"></div><div id=\"b\" style=\"background: #00f\"></div></div>",
         [](WebPageTest& t) {
             // x 150 falls inside #b, which spans 100 to 200 once the row lays the two 100 px divs
             // side by side.
             EXPECT_TRUE(t.showsColour(CGPointMake(150, 25), {0, 0, 255}));
             auto a = t.element("#a"), b = t.element("#b");
             ASSERT_TRUE(a && b);
             EXPECT_EQ(a->origin.y, b->origin.y) << "side by side, not stacked";
             EXPECT_NEAR(b->origin.x, 100, 1);
         }},
        {"drawn at the screen's scale: a line half a point wide is one pixel of the screen",
         kDeviceWidth + "<div style=\"position: absolute; left: 10px; top: 0; width: 0.5px; height: 100px;"
                        " background: #000\"></div>",
         [](WebPageTest& t) {
             // The line covers x 10 to 10.5. The three samples, at 10.25 inside it and at 10.75
             // and 9.75 outside it, each need their own screen pixel, which only holds if the page
             // is drawn at more than one pixel per point.
             EXPECT_TRUE(t.showsColour(CGPointMake(10.25, 50), {0, 0, 0}));
             EXPECT_TRUE(t.showsColour(CGPointMake(10.75, 50), {255, 255, 255}));
             EXPECT_TRUE(t.showsColour(CGPointMake(9.75, 50), {255, 255, 255}));
         }},
        {"a font named monospace is the usual fixed-width face, not the narrower CJK one",
         kDeviceWidth + "<style>span { font: 20px 'monospace', monospace }</style>"
                        "<span id=\"thin\">iiiiiiiiii</span><br><span id=\"wide\">WWWWWWWWWW</span>",
         [](WebPageTest& t) {
             auto thin = t.element("#thin"), wide = t.element("#wide");
             ASSERT_TRUE(thin && wide);
             // In a fixed-width face, narrow i and wide W take the same advance. Ten glyphs at 20
             // px and about 0.6 em each come to 10 × 0.6 × 20 = 120.
             EXPECT_NEAR(thin->size.width, wide->size.width, 0.5);
             EXPECT_NEAR(wide->size.width, 10 * 0.6 * 20, 3);
         }},
        {"Han text that does not say its language takes the simplified Chinese forms; text marked Japanese its own",
         // Lines 128 points apart: the frames' JPEG blocks fall alike on each line at any screen scale.
         kDeviceWidth + "<style>body { margin: 0 } div { font-size: 96px; height: 128px; line-height: 128px }"
                        " #bar { height: 16px; background: #0a0 }</style><div id=\"bar\"></div>"
                        "<div>直骨</div><div lang=\"zh-CN\">直骨</div><div lang=\"ja\">直骨</div>",
         [](WebPageTest& t) {
             // The green bar is drawn with the first frame and marks that the page has shown; the
             // text may come later.
             ASSERT_TRUE(t.showsColour(CGPointMake(100, 8), {0, 170, 0}));
             // Samples of the unmarked line whose ink differs from the same place of a marked line.
             auto differingSamples = [&](double lineOffset) {
                 // A sample counts as ink when its green channel is under 128, that is, dark text
                 // on the white page.
                 auto ink = [&](CGPoint point) {
                     auto pixel = t.webView->pageView()->colorAtPoint(point);
                     return pixel && colourOf(*pixel).green < 128;
                 };
                 int differing = 0;
                 // Rows 16 to 142 cover the unmarked line, which lies below the 16 px bar and is
                 // 128 px high. That gives 64 rows × 100 columns, or 6400 sample pairs. An offset
                 // of 128 compares against the zh-CN line and 256 against the ja line.
                 for (double y = 16; y < 144; y += 2) {
                     for (double x = 0; x < 200; x += 2)
                         differing += ink(CGPointMake(x, y)) != ink(CGPointMake(x, y + lineOffset));
                 }
                 return differing;
             };
             // The text shows once its font is loaded, which may be after the bar.
             EXPECT_TRUE(t.waitUntil([&] { return differingSamples(256) > 20; })) << "unlike the line marked Japanese";
             // Two samples of slack allow for frame encoding noise between two lines that should
             // be drawn alike.
             EXPECT_LE(differingSamples(128), 2) << "as the line marked simplified Chinese";
         }},
        {"a page with a viewport tag at the device's width",
         kDeviceWidth + kReportWidth + "<style>@media (max-width: 500px) { body { background: #0a0 } }</style><p>x",
         [](WebPageTest& t) {
             // 375 is the device width in points that these tests take for the view; the page's
             // max-width: 500px media rule then applies.
             EXPECT_TRUE(t.waitUntil([&] { return t.title() == "375"; })) << t.title();
             EXPECT_TRUE(t.showsColour(CGPointMake(200, 400), {0, 170, 0})) << "its @media rules hold";
         }},
        {"a page without one at 980 points, scaled to fit",
         kReportWidth + "<div style=\"width: 980px; height: 100px; background: #00f\"></div>",
         [](WebPageTest& t) {
             // With no viewport tag, the layout width is 980 and the page is scaled by 375 / 980 ≈
             // 0.383 to fit.
             EXPECT_TRUE(t.waitUntil([&] { return t.title() == "980"; })) << t.title();
             EXPECT_TRUE(
                 t.waitUntil([&] { return std::fabs(t.webView->pageView()->pageScale() - 375.0 / 980) < 0.01; }));
             // x 370 is near the screen's right edge. It only shows blue if the whole 980 px div
             // is scaled into the 375 points.
             EXPECT_TRUE(t.showsColour(CGPointMake(370, 20), {0, 0, 255})) << "the whole width on the screen";
         }},
        {"a wheel turn moves a page scaled to fit as far on the screen as the turn, as a finger's drag would",
         "<body style=\"margin: 0\"><div style=\"width: 980px; height: 6000px; background: #ccc\"></div><script>"
         "addEventListener('scrollend', () => document.title = 'end ' + Math.round(scrollY))</script>",
         [](WebPageTest& t) {
             // The scale must settle first, or the wheel's distance would be converted at the
             // wrong scale.
             ASSERT_TRUE(
                 t.waitUntil([&] { return std::fabs(t.webView->pageView()->pageScale() - 375.0 / 980) < 0.01; }));
             UITouchTracker wheel;
             wheel.scroll(t.inWindow(CGPointMake(200, 300)), CGPointMake(0, 100));
             // rfind with start 0 tests whether the title begins with the prefix; the scrollend
             // handler writes "end " followed by the rounded scrollY.
             ASSERT_TRUE(t.waitUntil([&] { return t.title().rfind("end ", 0) == 0; }));
             // 100 points of the screen are 100 / scale of the page's pixels.
             EXPECT_NEAR(std::stod(t.title().substr(4)), 100 * 980 / 375.0, 8) << t.title();
         }},
        {"a long <pre> line keeps the page at its scale",
         kDeviceWidth + "<pre style=\"overflow: auto\">" + std::string(20000, 'x') + "</pre><p id=\"after\">后</p>",
         [](WebPageTest& t) {
             // 375 − 16 is the device width less the body's default 8 px margins. So the
             // 20000-character line widens only its own scroll box, not the layout.
             auto after = t.element("#after");
             ASSERT_TRUE(after);
             EXPECT_NEAR(after->size.width, 375 - 16, 1);
             // The scale comes with the page's frames, which may follow its load.
             EXPECT_TRUE(t.waitUntil([&] { return std::fabs(t.webView->pageView()->pageScale() - 1) < 0.01; }))
                 << t.webView->pageView()->pageScale();
         }},
        {"a script's title and content",
         "<body><script>document.title = '脚本标题'; const p = document.createElement('p'); p.id = 'built';"
         " p.textContent = '脚本写的内容'; p.style.cssText = 'margin: 0; height: 300px; background: #0a0';"
         " document.body.style.margin = '0'; document.body.appendChild(p)</script>",
         [](WebPageTest& t) {
             // The title is set by script alone, since the page has no <title> tag, and the
             // paragraph exists only in the script-built DOM.
             EXPECT_EQ(t.title(), "脚本标题");
             EXPECT_NE(t.webView->displayedText().find("脚本写的内容"), std::string::npos);
             EXPECT_TRUE(t.showsColour(CGPointMake(200, 50), {0, 170, 0}));
         }},
        {"a frame that keeps changing leaves the page's title as it is",
         "<title>页面</title><iframe srcdoc=\"<script>let n = 0; setInterval(() => document.title = ++n, 30)"
         "</script>\"></iframe>",
         [](WebPageTest& t) {
             // The iframe assigns its own document.title every 30 ms, which must never reach the
             // top page's title.
             EXPECT_EQ(t.title(), "页面");
             // The frame's document changes all the while: whatever it told would have come by then.
             const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
             // waitUntil's result is ignored; it is used only to let 800 ms pass, giving the
             // frame's many title changes time to arrive if they were going to.
             t.waitUntil([&] { return std::chrono::steady_clock::now() >= until; });
             EXPECT_EQ(t.title(), "页面");
         }},
        {"an inner scroll box, scrolled by the wheel and by a drag",
         kDeviceWidth +
             "<style>body { margin: 0 }</style><div id=\"box\" style=\"height: 300px; overflow: auto\">"
             "<div style=\"height: 300px; background: #f00\"></div><div style=\"height: 3000px; background: #00f\">"
             "</div></div><script>box.onscroll = () => document.title = box.scrollTop > 0 ? 'scrolled' : ''"
             "</script>",
         [](WebPageTest& t) {
             // The box's first 300 px are red, so red at y 100 shows the box has not scrolled yet.
             ASSERT_TRUE(t.showsColour(CGPointMake(100, 100), {255, 0, 0}));
             UITouchTracker wheel;
             wheel.scroll(t.inWindow(CGPointMake(100, 100)), CGPointMake(0, 400));
             // After a 400 px wheel step, y 100 in the box shows content at 500, inside the blue
             // block that starts at 300.
             EXPECT_TRUE(t.showsColour(CGPointMake(100, 100), {0, 0, 255})) << "the box moved, not the page";
             EXPECT_TRUE(t.waitUntil([&] { return t.title() == "scrolled"; }));
             auto box = t.element("#box");
             ASSERT_TRUE(box);
             // The box still at y 0 shows that the page itself did not scroll.
             EXPECT_EQ(box->origin.y, 0);
         }},
    };
    // SCOPED_TRACE tags every failure with the case's name. An ASSERT failure ends the whole test,
    // skipping the later cases.
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string path = "/case" + std::to_string(i) + ".html";
        serve(path, cases[i].html);
        ASSERT_TRUE(load(path));
        cases[i].check(*this);
    }
}

// Runs one page through a drag scroll, a wheel zoom, a show that is given up, another drag, and
// then a new page's load.
TEST_F(WebPageTest, ADragScrollsThePageCtrlWheelZoomsItAndTheNextPageStartsAtItsOwnScale) {
    std::string html = kDeviceWidth +
                       "<style>body { margin: 0 } div { height: 600px }</style>"
                       "<div style=\"background: #f00\"></div><div style=\"background: #00f\"></div>";
    serve("/long.html", html);
    ASSERT_TRUE(load("/long.html"));
    // Page y 500 lies in the first 600 px div, which is red.
    ASSERT_TRUE(showsColour(CGPointMake(100, 500), {255, 0, 0}));
    // A 400-point drag upward lasting 0.3 s; the later check requires at least 300 of it to become
    // scroll.
    host->drag(*window, inWindow(CGPointMake(100, 500)), inWindow(CGPointMake(100, 100)), 0.3);
    EXPECT_TRUE(waitUntil([&] { return webView->pageView()->pageScroll().y >= 300; }));
    // With scroll of at least 300, point 500 shows page y of 800 or more, which is inside the blue
    // div spanning 600 to 1200.
    EXPECT_TRUE(showsColour(CGPointMake(100, 500), {0, 0, 255}));
    // The fingers pinch while the thrown page still moves: the pinch is not lost.
    UITouchTracker wheel;
    // The zoom is sent while the drag's throw may still be moving the page.
    EXPECT_TRUE(wheel.zoom(inWindow(CGPointMake(100, 300)), 2));
    EXPECT_TRUE(waitUntil([&] { return webView->pageView()->pageScale() > 1.5; }));

    // The next page starts at its own scale and at its top, never the zoomed page's; a page given up before it
    // shows leaves the zoomed one as it was.
    auto& page = *webView->pageView();
    // The zoomed scale and scroll are saved so they can be compared after the given-up show.
    const double zoomed = page.pageScale();
    const CGPoint scrolled = page.pageScroll();
    bool givenUpAnswered = false;
    page.showHTML(kDeviceWidth + "<p>新", address("/given-up.html"),
                  [&](WebPageView::Shown) { givenUpAnswered = true; });
    // showHTML resets scale and scroll at once, before the new page has drawn anything.
    EXPECT_EQ(page.pageScale(), 1);
    EXPECT_EQ(page.pageScroll(), CGPointZero);
    // Cancelling restores the zoomed page's scale and scroll. The showHTML callback is never
    // called, which is checked after the next load.
    page.cancelShow();
    EXPECT_EQ(page.pageScale(), zoomed);
    EXPECT_EQ(page.pageScroll(), scrolled);
    // ... and it still moves on screen.
    host->drag(*window, inWindow(CGPointMake(100, 100)), inWindow(CGPointMake(100, 400)), 0.3);
    // The 300-point drag downward must take the scroll back by more than 50, which shows the
    // restored page still takes input.
    EXPECT_TRUE(waitUntil([&] { return page.pageScroll().y < scrolled.y - 50; })) << page.pageScroll().y;
    serve("/next.html", kDeviceWidth + "<title>下一页</title><p>下一页");
    ASSERT_TRUE(load("/next.html"));
    EXPECT_FALSE(givenUpAnswered);
    // frameCount() > 0 waits for the next page's own frame, so the scale read is the new page's
    // own and not the one left over from the reset.
    EXPECT_TRUE(waitUntil([&] { return page.frameCount() > 0 && std::fabs(page.pageScale() - 1) < 0.01; }))
        << page.pageScale();
    EXPECT_EQ(page.pageScroll(), CGPointZero);
}

// Bands 100 CSS px high, each its own colour, `count` of them, after `head`.
Colour bandColour(int band) { return {25 * (band % 10), 0, 255 - 25 * (band % 10)}; }
// The head is placed after the viewport tag and style but before the bands, so any height it has
// moves every band down.
std::string bands(int count, const std::string& head = "") {
    std::string html = kDeviceWidth + "<style>body { margin: 0 } .band { height: 100px }</style>" + head;
    for (int band = 0; band < count; ++band) {
        const Colour c = bandColour(band);
        html += "<div class=\"band\" style=\"background: rgb(" + std::to_string(c.red) + ",0," +
                std::to_string(c.blue) + ")\"></div>";
    }
    return html;
}

// The colour the view draws at a point (the latest frame as the view shows it, moved by its lead).
std::optional<Colour> drawnColour(const WebPageView& page, CGPoint point) {
    const CGSize size = page.bounds().size;
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(size.width), static_cast<int>(size.height));
    cairo_t* cr = cairo_create(surface);
    page.drawPage(cr, page.bounds());
    cairo_destroy(cr);
    // Flushing is needed before reading the surface's memory directly, so that all drawing has
    // reached it.
    cairo_surface_flush(surface);
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + static_cast<int>(point.y) * cairo_image_surface_get_stride(surface);
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[static_cast<int>(point.x)];
    cairo_surface_destroy(surface);
    return colourOf(pixel);
}

// The view moves the page by a lead at once, where it can know where a scroll step will go, and
// then the browser's frames take that lead back.
TEST_F(WebPageTest, AScrollStepShowsAtOnceWhereTheViewKnowsWhereItGoesAndAsTheBrowserDrawsIt) {
    struct Case {
        const char* name;
        std::string html;
        double top;  // CSS px above the bands
        CGPoint point;
        double step;
        double lead;    // points the view moves the page at once
        double scroll;  // where the browser takes the page
    };
    // A 300 px scroll box holding 1000 px of content, placed above the bands; this is why those
    // cases use top 300.
    const std::string inner = "<div style=\"height: 300px; overflow: auto\"><div style=\"height: 1000px\"></div></div>";
    const std::string fixedBar =
        "<div id=\"bar\" style=\"position: fixed; top: 0; left: 0; right: 0; height: 50px; background: #0a0\"></div>";
    // "Near its end": 7 bands make 700 px, and the lead of 97 is the scroll still left. "Sticky":
    // the view takes no lead but the browser scrolls 100. "Keeps the wheel": the view leads 100
    // but the browser stays at 0.
    const std::vector<Case> cases = {
        {"a page", bands(20), 0, {100, 300}, 100, 100, 100},
        {"a page at its top, up", bands(20), 0, {100, 300}, -100, 0, 0},
        {"a page near its end", bands(7), 0, {100, 250}, 300, 97, 97},
        {"over an inner scroll box", bands(20, inner), 300, {100, 150}, 100, 0, 0},
        {"beside an inner scroll box", bands(20, inner), 300, {100, 450}, 100, 100, 100},
        {"a page with a fixed bar", bands(20, fixedBar), 0, {100, 250}, 100, 100, 100},
        {"a page with a sticky bar",
         bands(20, "<div style=\"position: sticky; top: 0; height: 50px; background: #0a0\"></div>"),
         50,
         {100, 250},
         100,
         0,
         100},
        {"a page that keeps the wheel",
         bands(20, "<script>addEventListener('wheel', (e) => e.preventDefault(), {passive: false})</script>"),
         0,
         {100, 250},
         100,
         100,
         0},
    };
    // Maps a point's page y to its band, skipping `top` px of head. For example, in "a page" with
    // lead 100 at y 300, (400 − 0) / 100 gives band 4, which is (100, 0, 155).
    const auto bandAt = [](const Case& c, double y) { return bandColour(static_cast<int>((y - c.top) / 100)); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve("/steps.html", c.html);
        auto& page = *webView->pageView();
        ASSERT_TRUE(load("/steps.html"));
        // The page's own frame shows, and its layout came.
        ASSERT_TRUE(waitUntil([&] {
            auto pixel = page.colorAtPoint({100, 550});
            return page.pageLead().hasLayout() && page.showsPageFrame() && pixel &&
                   near(colourOf(*pixel), bandAt(c, 550));
        }));
        ASSERT_TRUE(page.scrollFromUser(c.point, CGPointMake(0, c.step)));
        // pageShift's offset is negative when content moves up, so it is negated to compare with
        // the lead.
        EXPECT_NEAR(-page.pageShift().offset.y, c.lead, 1);
        const auto atOnce = drawnColour(page, c.point);
        // With no lead, nothing moves at once, so there is nothing to compare yet.
        if (c.lead != 0) {
            // The frame moved by the lead, the fixed bar where it was.
            EXPECT_TRUE(atOnce && near(*atOnce, bandAt(c, c.point.y + c.lead)));
            if (c.html.find(fixedBar) != std::string::npos) {
                // y 20 lies inside the 50 px fixed bar, which the lead must leave in place while
                // the bands move.
                const auto bar = drawnColour(page, CGPointMake(100, 20));
                EXPECT_TRUE(bar && near(*bar, {0, 0xaa, 0}));
            }
        }
        // The browser's frames take the lead back (a lead none takes back goes after a while); nothing jumps where
        // the browser went the view's way.
        EXPECT_TRUE(waitUntil([&] {
            return std::fabs(page.pageScroll().y - c.scroll) < 1 &&
                   (page.pageShift() == WebPageLead::Shift{} || c.scroll != c.lead);
        })) << page.pageScroll().y
            << " lead " << -page.pageShift().offset.y;
        // After kWaitSeconds, any lead left over must be gone, including one that no browser frame
        // took back.
        host->advance(WebPageLead::kWaitSeconds);
        EXPECT_TRUE(page.pageShift() == WebPageLead::Shift{});
        // Where browser and view agreed, the settled frame must draw the same band at the point as
        // the lead did, so nothing jumps.
        if (c.lead != 0 && c.scroll == c.lead) {
            const auto settled = drawnColour(page, c.point);
            EXPECT_TRUE(atOnce && settled && near(*settled, *atOnce));
        }
    }
}

// Zoom counterpart of the scroll step test: the view applies a ratio at once, clamped by the
// page's viewport limits, and the browser's scale then replaces it.
TEST_F(WebPageTest, AZoomStepShowsAtOnceWithinThePagesScaleLimitsAndAsTheBrowserDrawsIt) {
    struct Case {
        const char* name;
        std::string viewport;  // the page's viewport tag's content (none when empty)
        double step;
        double ratio;  // how far the view zooms the page at once
        double scale;  // the page's scale once the browser drew the step
    };
    const std::vector<Case> cases = {
        {"a page at the device's width, in", "width=device-width, initial-scale=1", 1.25, 1.25, 1.25},
        {"the same, out below its smallest scale", "width=device-width, initial-scale=1", 0.8, 1, 1},
        {"a page that may not be zoomed", "width=device-width, initial-scale=1, user-scalable=no", 1.25, 1, 1},
        {"a page that zooms to 1.2 at most", "width=device-width, initial-scale=1, maximum-scale=1.2", 1.25, 1.2, 1.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string html = bands(20);
        // Swaps the bands' viewport tag for the case's own viewport content.
        html.replace(html.find(kDeviceWidth), kDeviceWidth.size(),
                     "<meta name=\"viewport\" content=\"" + c.viewport + "\">");
        serve("/zoom.html", html);
        auto& page = *webView->pageView();
        ASSERT_TRUE(load("/zoom.html"));
        // bandColour(5) at y 550 stands for the page at its top with the bands laid out; the zoom
        // waits for this and for the layout.
        ASSERT_TRUE(waitUntil([&] {
            auto pixel = page.colorAtPoint({100, 550});
            return page.pageLead().hasLayout() && page.showsPageFrame() && pixel &&
                   near(colourOf(*pixel), bandColour(5));
        }));
        const CGPoint at = {100, 300};
        ASSERT_TRUE(page.zoomFromUser(at, c.step));
        EXPECT_NEAR(page.pageShift().ratio, c.ratio, 0.01);
        // The point under the fingers stays where it is, and the page grows about it: at 410 shows what was at
        // 300 + 110 / ratio (the band above, zoomed in).
        const CGPoint shownBelow = {100, 410};
        const auto atOnce = drawnColour(page, shownBelow);
        // The point under the fingers stays fixed, so y 410 shows page y 300 + 110 / ratio. For
        // ratio 1.25 that is 388, band 3; for 1.2 it is about 391, band 3; for 1 it is 410, band
        // 4.
        const int band = static_cast<int>(at.y + (shownBelow.y - at.y) / c.ratio) / 100;
        EXPECT_TRUE(atOnce && near(*atOnce, bandColour(band))) << band;
        // Waits until the browser's scale matches and the view's own ratio has been handed off.
        EXPECT_TRUE(waitUntil([&] {
            return std::fabs(page.pageScale() - c.scale) < 0.01 && page.pageShift() == WebPageLead::Shift{};
        })) << page.pageScale()
            << " ratio " << page.pageShift().ratio;
        host->advance(WebPageLead::kWaitSeconds);
        // A ratio of 1 drew no zoom at once, so there is no early frame to compare with.
        if (c.ratio != 1) {
            const auto settled = drawnColour(page, shownBelow);
            EXPECT_TRUE(atOnce && settled && near(*settled, *atOnce));
        }
    }
}

// Sends requests of many kinds from one page, then checks which ones reached the server and what
// headers they carried.
TEST_F(WebPageTest, APagesRequestsCarryNoneOfThePersonsValuesAndKeepToTheTransportRule) {
    // The port is read from the server's base URL, or 0 if it has none, so the other-host
    // addresses reach the same server.
    const std::string port = std::to_string(NSURL::URLWithString(server->baseURL())->port().value_or(0));
    // A name under "localhost" that the browser itself would take to the loopback: the rule does not.
    const std::string elsewhere = "http://elsewhere.localhost:" + port;
    serve("/sheet.css", "p { color: #333 }");
    server->script("/hop.png", ScriptedAnswer::redirect("/landed.png"));
    serve("/landed.png", "");
    serve("/frame.html", "<p>框架</p>");
    serve("/visited.html", "<p>x</p>");
    serve(
        "/person.html",
        "<link rel=\"stylesheet\" href=\"/sheet.css\"><img src=\"/hop.png\"><iframe src=\"/frame.html\"></iframe>"
        "<img src=\"" +
            elsewhere +
            "/never-picture.png\"><iframe src=\"file:///etc/hostname\"></iframe>"
            "<script>document.cookie = 'own=page-value; path=/';"
            "const tries = [fetch('/by-fetch', {headers: {Authorization: 'Bearer secret-value'}}),"
            " new Promise(done => { const x = new XMLHttpRequest(); x.open('GET', '/by-xhr'); x.withCredentials = true;"
            "   x.setRequestHeader('Authorization', 'Basic c2VjcmV0'); x.onloadend = done; x.send() }),"
            " fetch('" +
            elsewhere +
            "/never-fetch').then(() => 'fetched', () => 'refused'),"
            " fetch('file:///etc/hostname').then(() => 'read', () => 'refused'),"
            " new Promise(done => { const s = new WebSocket('ws://elsewhere.localhost:" +
            port +
            "/never-socket');"
            "   s.onerror = () => done('refused'); s.onopen = () => done('open') })];"
            "Promise.allSettled(tries).then(r => document.title = 'done ' + r.slice(2).map(x => x.value).join(' '))"
            "</script>");
    // The title is set once all five tries settle. slice(2) keeps the results of the other-host
    // fetch, the file fetch and the WebSocket, in that order.
    ASSERT_TRUE(load("/person.html"));
    ASSERT_TRUE(waitUntil([&] { return title().rfind("done", 0) == 0; })) << title();
    EXPECT_EQ(title(), "done refused refused refused");

    // The title waits for the scripted requests only: a picture's redirect may still be on its way.
    for (const std::string path : {"/sheet.css", "/hop.png", "/landed.png", "/frame.html", "/by-fetch", "/by-xhr"})
        EXPECT_TRUE(waitUntil([&] { return !server->requestsTo(path).empty(); }))
            << path << " is a request the rule lets through";
    // Checked without waiting: each of these was refused before the title was set.
    for (const std::string path : {"/never-picture.png", "/never-fetch", "/never-socket"})
        EXPECT_TRUE(server->requestsTo(path).empty()) << path;
    for (const auto& request : server->requests()) {
        // Every header of every request is checked, since cookies and credentials could travel on
        // any of them.
        for (const auto& [name, value] : request.headers) {
            SCOPED_TRACE(request.path + " " + name);
            // The page's own cookie may go back to its site; nothing else of the kind.
            if (lowercase(name) == "cookie") EXPECT_EQ(value, "own=page-value");
            EXPECT_NE(lowercase(name), "authorization");
            EXPECT_EQ(value.find("secret"), std::string::npos);
        }
    }
}

// What the web view's delegate is asked: the request's method and address, and how the page went there.
struct AskedNavigation {
    std::string request;
    UIWebViewNavigationType type;
    bool operator==(const AskedNavigation&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const AskedNavigation& asked) {
        return out << asked.request << " as " << static_cast<int>(asked.type);
    }
};

struct NavigationRecorder : UIWebViewDelegate {
    std::vector<AskedNavigation> asked;
    // Records each request the web view asks about as its method, a space and its path. Returning
    // nullopt gives no answer of its own.
    std::optional<bool> webView_shouldStartLoadWithRequest(UIWebView&, const NSURLRequest& request,
                                                           UIWebViewNavigationType type) override {
        asked.push_back({request.HTTPMethod() + " " + request.URL()->path(), type});
        return std::nullopt;
    }
};

// The page sets a session cookie, yet no form request may carry any Cookie header at all.
TEST_F(WebPageTest, AFormIsSentWithItsMethodBodyAndTypeAndItsAnswerShows) {
    serve("/form.html",
          kDeviceWidth +
              "<title>表单</title><style>button, a { display: block; height: 50px; margin: 4px 0 }</style>"
              "<script>document.cookie = 'session=secret-value; path=/'</script>"
              "<form method=\"post\" action=\"/posted.html\"><input name=\"name\" value=\"张 三&amp;\">"
              "<textarea name=\"note\">多行\n文字</textarea><button id=\"post\">发送</button></form>"
              "<form method=\"POST\" enctype=\"multipart/form-data\" action=\"/posted.html\">"
              "<input name=\"city\" value=\"上海\"><button id=\"multipart\">上传</button></form>"
              "<form action=\"/searched.html\"><input name=\"q\" value=\"善款\"><button id=\"get\">搜索</button></form>"
              "<a id=\"link\" href=\"/linked.html\">链接</a>");
    serve("/posted.html", "<title>已收到</title><p>已收到");
    serve("/searched.html", "<title>搜索结果</title><p>结果");
    serve("/linked.html", "<title>链接页</title><p>链接");
    auto recorder = std::make_shared<NavigationRecorder>();
    webView->setDelegate(recorder);
    using Type = UIWebViewNavigationType;
    struct Case {
        std::string button;
        AskedNavigation asked;
        std::string title;
        std::function<void(const RecordedRequest&)> check;
    };
    const std::vector<Case> cases = {
        {"#post",
         {"POST /posted.html", Type::FormSubmitted},
         "已收到",
         [](const RecordedRequest& request) {
             // URL-encoded form: spaces as +, & escaped, and the textarea's line break sent as CR
             // LF, as form encoding requires.
             EXPECT_EQ(request.body, "name=%E5%BC%A0+%E4%B8%89%26&note=%E5%A4%9A%E8%A1%8C%0D%0A%E6%96%87%E5%AD%97");
             EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
         }},
        {"#multipart",
         {"POST /posted.html", Type::FormSubmitted},
         "已收到",
         [](const RecordedRequest& request) {
             // The boundary is chosen by the browser, so only the prefix is fixed.
             EXPECT_EQ(request.header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u)
                 << request.header("Content-Type");
             ASSERT_EQ(request.formParts.count("city"), 1u);
             EXPECT_EQ(request.formParts.at("city").content, "上海");
         }},
        {"#get",
         {"GET /searched.html", Type::FormSubmitted},
         "搜索结果",
         [](const RecordedRequest& request) {
             EXPECT_EQ(request.param("q"), "善款");
             // A GET form carries its fields in the query, with no body.
             EXPECT_EQ(request.body, "");
         }},
        {"#link", {"GET /linked.html", Type::LinkClicked}, "链接页", [](const RecordedRequest&) {}},
    };
    for (const Case& submitted : cases) {
        SCOPED_TRACE(submitted.button);
        // The form page is loaded again before each case, because each tap leaves it. The recorder
        // and server are cleared after the load so that only the tap's requests count.
        ASSERT_TRUE(load("/form.html"));
        recorder->asked.clear();
        server->clearRequests();
        tap(submitted.button);
        // Waits both for the delegate to have been asked and for the answer page to finish
        // loading.
        ASSERT_TRUE(waitUntil([&] { return !recorder->asked.empty() && !webView->isLoading(); }));
        EXPECT_EQ(recorder->asked, std::vector<AskedNavigation>{submitted.asked});
        EXPECT_EQ(title(), submitted.title);
        const auto received = server->requests();
        // The answer pages name no sub-resources, so exactly one request, the submission, is
        // expected.
        ASSERT_EQ(received.size(), 1u) << "the answered page names nothing more";
        const RecordedRequest& request = received.front();
        EXPECT_EQ(request.method + " " + request.path, submitted.asked.request);
        submitted.check(request);
        for (const auto& [name, value] : request.headers) {
            SCOPED_TRACE(name);
            EXPECT_NE(lowercase(name), "cookie");
            EXPECT_NE(lowercase(name), "authorization");
            EXPECT_EQ(value.find("secret"), std::string::npos);
        }
    }
}

// A page process and its browser make a family with a profile folder. Loading another page must
// remove the first family, and shutdown must remove the rest.
TEST_F(WebPageTest, ALeftPageAndAnEndingAppLeaveNothingOfTheFamily) {
    serve("/first.html", "<title>一</title><p>一");
    serve("/second.html", "<title>二</title><p>二");
    ASSERT_TRUE(load("/first.html"));
    const pid_t first = webView->pageView()->processID();
    ASSERT_GT(first, 0);
    // More than one process: the page process and its browser.
    EXPECT_GT(familyProcesses(first).size(), 1u) << "the page process and its browser";
    EXPECT_TRUE(profilesLeftOf(first));

    // Another page is shown: the first one's family goes, with its profile.
    ASSERT_TRUE(load("/second.html"));
    const pid_t second = webView->pageView()->processID();
    // A new page gets a new page process rather than reusing the first.
    EXPECT_NE(second, first);
    EXPECT_TRUE(waitUntil([&] { return familyProcesses(first).empty() && !profilesLeftOf(first); }));

    // The app ends: every family goes at once (the spare one's too).
    ASSERT_GT(familyProcesses(second).size(), 1u);
    PageProcess::shutdown();
    EXPECT_TRUE(waitUntil([&] { return familyProcesses(second).empty(); }));
    EXPECT_FALSE(profilesLeftOf(second));
    // No child process of the test may be left, including any spare started in advance.
    EXPECT_TRUE(childProcesses().empty());
}

// A profile of a page process whose app was killed before it could remove it goes when the next page process starts;
// one of a process still running stays.
TEST_F(WebPageTest, AProfileLeftByAKilledAppGoesWhenAPageProcessStarts) {
    // The child exits at once and waitpid reaps it, so `ended` names a process that no longer
    // runs.
    const pid_t ended = fork();
    if (ended == 0) _exit(0);
    ASSERT_GT(ended, 0);
    waitpid(ended, nullptr, 0);
    // A profile under the dead process's prefix, with a cookie file so the folder is not empty. A
    // second folder uses the test's own live process ID.
    const std::filesystem::path left = PageLaunch::profilePrefixOf(ended) + "left";
    const std::filesystem::path running = PageLaunch::profilePrefixOf(getpid()) + "running";
    std::filesystem::create_directories(left / "Default");
    std::ofstream(left / "Default" / "Cookies") << "x";
    std::filesystem::create_directories(running);
    // Ends any spare page process so that the next load starts a new one, after these folders
    // exist.
    PageProcess::shutdown();  // the spare started before the folders were there
    serve("/plain.html", "<title>平常</title><p>平常");
    EXPECT_TRUE(load("/plain.html"));
    // The dead process's folder is removed; the live one's stays.
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::exists(running));
    // Removes both folders so that no later test sees them.
    std::filesystem::remove_all(left);
    std::filesystem::remove_all(running);
}

TEST_F(WebPageTest, APagePastItsFamilysMemoryFailsItsLoadAndTheNextPageShows) {
    // Ends the spare, which would have started under the usual bound, so the next page process
    // reads the variable set below.
    PageProcess::shutdown();  // no spare started with the usual bounds
    // The family memory limit, in MB, is read from the environment when a page process starts.
    setenv("CARIVO_PAGES_FAMILY_MEMORY_MB", "1200", 1);
    // An image that never answers keeps the load from finishing before the memory bound is hit.
    server->script("/never.png", ScriptedAnswer::unanswered());
    serve("/greedy.html",
          "<img src=\"/never.png\"><script>const kept = [];"
          "try { for (;;) kept.push(new Uint8Array(64 << 20).fill(1)) } catch (e) {} for (;;) {}</script>");
    serve("/plain.html", "<title>平常</title><p>平常");
    std::optional<NSError> failure;
    struct Recorder : UIWebViewDelegate {
        std::optional<NSError>* failure;
        void webView_didFailLoadWithError(UIWebView&, const NSError& error) override { *failure = error; }
    };
    auto recorder = std::make_shared<Recorder>();
    recorder->failure = &failure;
    webView->setDelegate(recorder);
    // load() returns false, and the delegate's failure carries the page-failed code.
    EXPECT_FALSE(load("/greedy.html"));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, UIWebView::kPageFailedErrorCode);
    // Unset before the next load, so its new page process gets the usual bounds.
    unsetenv("CARIVO_PAGES_FAMILY_MEMORY_MB");
    EXPECT_TRUE(load("/plain.html"));
    EXPECT_EQ(title(), "平常");
}

// Used both to build the many-pictures page and to script its paths as unanswered; the two must
// agree.
constexpr int kSilentPictures = 300;

// The project's hostile pages, and pages whose title, sub-resources or scripts never stop (served as
// serveSilentResources() scripts them).
std::vector<HostilePage> enginesHostilePages() {
    // Each picture adds an <img> and a stylesheet link whose path is the picture's path with
    // ".css" appended.
    std::string manyPictures = "<title>多</title>";
    for (int picture = 0; picture < kSilentPictures; ++picture) {
        const std::string path = "/silent-" + std::to_string(picture) + ".png";
        manyPictures += "<img src=\"" + path + "\"><link rel=\"stylesheet\" href=\"" + path + ".css\">";
    }
    // These pages are appended to the list from hostilePages(). Their names are the parameters of
    // HostileWebPageTest and must be unique to be found.
    std::vector<HostilePage> pages = hostilePages();
    pages.insert(
        pages.end(),
        {
            {"a title of most of a page", "<title>" + std::string(1000 * 1000, 'x') + "</title><p>x"},
            {"a megabyte title", "<script>document.title = '题'.repeat(1 << 20)</script><p>x"},
            {"a title of emoji and lone halves of pairs",
             "<script>document.title = '\\ud800' + '😀'.repeat(3000) + '\\udc00x\\ud800'</script><p>x"},
            {"a dialog of lone halves of pairs", "<script>alert('\\udc00x\\ud800'); confirm('?')</script><p>x"},
            {"a title a script sets every millisecond",
             "<script>let n = 0; setInterval(() => document.title = n++ + '题'.repeat(100000), 1)</script><p>x"},
            {"a script in the head that never comes", "<head><script src=\"/silent.js\"></script></head><p>x"},
            {"a picture, a sheet and a script that never come, a picture that never ends",
             "<link rel=\"stylesheet\" href=\"/silent.css\"><img src=\"/silent.png\"><img src=\"/trickle.png\">"
             "<script async src=\"/silent.js\"></script><p>x"},
            {"hundreds of pictures and sheets that never come", manyPictures},
        });
    return pages;
}

// Each hostile page on its own: a page the browser takes minutes over on a busy machine delays no other.
class HostileWebPageTest : public WebPageTest, public ::testing::WithParamInterface<std::string> {
public:
    // Unanswered paths keep requests open indefinitely; /trickle.png answers with a body that
    // never ends.
    void serveSilentResources() {
        server->script("/silent.js", ScriptedAnswer::unanswered());
        server->script("/silent.css", ScriptedAnswer::unanswered());
        server->script("/silent.png", ScriptedAnswer::unanswered());
        server->script("/trickle.png", ScriptedAnswer::endlessBody("\x89PNG"));
        for (int picture = 0; picture < kSilentPictures; ++picture)
            server->script("/silent-" + std::to_string(picture) + ".png", ScriptedAnswer::unanswered());
    }
};

// Each shows or fails in its time, with a bounded title, and the page after it opens.
TEST_P(HostileWebPageTest, ShowsOrFailsAndTheAppGoesOn) {
    // Must run before loading, so the hostile page's sub-resources meet the scripted answers.
    serveSilentResources();
    const auto pages = enginesHostilePages();
    const std::string name = GetParam();
    // Both the page list and the test parameters come from enginesHostilePages(), so a name not
    // found means the two lists disagree.
    const auto page = std::find_if(pages.begin(), pages.end(), [&](const auto& p) { return p.name == name; });
    ASSERT_NE(page, pages.end());
    webView->loadHTMLString(page->html, NSURL::URLWithString(address("/hostile.html")));
    // runUntil is bounded by kPageWait, so a page that never finishes fails here instead of
    // hanging.
    EXPECT_TRUE(host->runUntil([&] { return !webView->isLoading(); }, kPageWait));
    // size() counts bytes; at up to 4 UTF-8 bytes per character, this bounds the title to
    // kMaximumTitleCharacters characters.
    EXPECT_LE(title().size(), WebPageView::kMaximumTitleCharacters * 4);
    serve("/after.html", "<title>之后</title><p>之后");
    // The same web view must still load and show an ordinary page after the hostile one.
    EXPECT_TRUE(load("/after.html"));
    EXPECT_EQ(title(), "之后");
}

// Builds the full page list only to read its names; each test builds it again to find its HTML.
std::vector<std::string> hostilePageNames() {
    std::vector<std::string> names;
    for (const HostilePage& page : enginesHostilePages()) names.push_back(page.name);
    return names;
}

// gtest test names allow only letters, digits and underscores, so every other byte, including each
// byte of a UTF-8 character, becomes an underscore. Names that differ only in such characters
// would map to the same name.
INSTANTIATE_TEST_SUITE_P(Pages, HostileWebPageTest, ::testing::ValuesIn(hostilePageNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
