/*
 * Checks that a page's style sheets, whether linked or imported, are fetched relative to the right
 * base, applied in the order the page names them, and draw the page just as the same rules written
 * inline do. Each test gets a fresh web view. show loads HTML based under /docs/ and waits for
 * loading to end, leftOf reads where an element is laid out, and firstScreen renders one screen of
 * the page into pixels. The table test scripts or holds each sheet on the test server, loads the
 * page, then checks positions and request counts; a held sheet is released last and its late rules
 * checked.
 */
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/NSRunLoop.h"
#include "Foundation/NSURL.h"
#include "UIKit/UIWebView.h"
#include "UIKit/WebPageStyleSheets.h"
#include "UIKit/WebPageView.h"
#include "support/AppTestCase.h"

namespace {

// A status other than 200 makes a failing sheet, as the 404 in the failing-sheets row uses.
ScriptedAnswer sheet(std::string css, int status = 200) {
    ScriptedAnswer answer = ScriptedAnswer::withBody(std::move(css), status);
    answer.contentType = "text/css";
    return answer;
}

class WebPageStyleSheetsTest : public AppTestCase {
protected:
    void SetUp() override {
        AppTestCase::SetUp();
        webView = UIWebView::create(CGRectMake(0, 0, 320, 480));
    }
    std::string page(const std::string& path) const { return server->baseURL() + path; }
    void show(const std::string& html) {
        // The base puts the page under /docs/, so a relative href like css/linked.css resolves to
        // /docs/css/linked.css on the test server.
        webView->loadHTMLString(html, NSURL::URLWithString(page("/docs/page.html")));
        ASSERT_TRUE(waitFor([&] { return !webView->isLoading(); }, 60));
    }
    double leftOf(const std::string& selector) const {
        auto frame = webView->pageView()->frameOfElement(selector);
        // A missing element fails here and yields -1, which no expected position equals.
        EXPECT_TRUE(frame.has_value()) << selector;
        return frame ? frame->origin.x : -1;
    }
    bool waitForLeft(const std::string& selector, double x) {
        // Compares exactly, so it waits until the element sits at precisely x, e.g. 38 once a 30px
        // margin adds to the body's 8.
        return waitFor([&] { return leftOf(selector) == x; }, 60);
    }
    // The page's first screen as its bands draw it, in 0xRRGGBB pixels.
    std::vector<uint32_t> firstScreen() {
        const auto view = webView->pageView();
        // The width is the page view's and the height the web view's: one screen of the page.
        const CGRect area = CGRectMake(0, 0, view->bounds().size.width, webView->bounds().size.height);
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(area.size.width), int(area.size.height));
        cairo_t* cr = cairo_create(surface);
        view->drawPage(cr, area);  // asks for the bands it lacks
        EXPECT_TRUE(waitFor([&] { return view->isDrawn(area); }, 60));
        // Drawn again once every band in the area is ready, so the pixels hold the whole screen
        // and not only what was ready at the first draw.
        view->drawPage(cr, area);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        std::vector<uint32_t> pixels;
        for (int y = 0; y < int(area.size.height); ++y) {
            // Rows lie stride bytes apart, which may exceed the width times four, so each row's
            // start comes from the stride.
            const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) + y * stride);
            // The top byte of an RGB24 pixel is unused, so masking keeps only the colour.
            for (int x = 0; x < int(area.size.width); ++x) pixels.push_back(row[x] & 0xFFFFFF);
        }
        cairo_surface_destroy(surface);
        return pixels;
    }

    std::shared_ptr<UIWebView> webView;
};

// The three paragraphs every row positions, one character each.
const char* const kBody = "<p id=\"a\">甲</p><p id=\"b\">乙</p><p id=\"c\">丙</p>";

// One row each: the sheets the server answers with (by path), the page's head, and where its paragraphs start once
// it shows (8 is the body's margin: no sheet moved it). A held sheet answers only after the page has shown.
TEST_F(WebPageStyleSheetsTest, APagesSheetsApplyInTheOrderThePageNamesThem) {
    struct Case {
        std::string name;
        std::map<std::string, ScriptedAnswer> sheets;
        std::string head;
        std::map<std::string, double> left;
        std::map<std::string, size_t> fetched;  // requests to a path
        std::string held;                       // a path answered once the page shows
        // Positions expected once the held sheet's answer has arrived.
        std::map<std::string, double> leftOnceHeldCame;
    };
    // Each x is 8 plus the margin that wins: in the late-sheet row second.css's 30px keeps #a at
    // 38 even after first.css arrives, and first.css's 50px moves #c to 58 only then.
    std::vector<Case> cases = {
        {"linked",
         {{"/docs/css/linked.css", sheet("#a { margin-left: 30px }")}},
         "<link rel=\"stylesheet\" href=\"css/linked.css\">",
         {{"#a", 38}, {"#b", 8}},
         {{"/docs/css/linked.css", 1}}},
        {"imported relative to the sheet that imports it",
         {{"/docs/css/outer.css", sheet("@import \"inner/deep.css\";\n#a { margin-left: 20px }")},
          {"/docs/css/inner/deep.css", sheet("#b { margin-left: 40px }")}},
         "<style>@import url(css/outer.css); #c { margin-left: 4px }</style>",
         {{"#a", 28}, {"#b", 48}, {"#c", 12}}},
        {"a loop is cut",
         {{"/docs/one.css", sheet("@import \"two.css\"; #a { margin-left: 10px }")},
          {"/docs/two.css", sheet("@import url(\"one.css\"); @import \"two.css\"; #b { margin-left: 20px }")}},
         "<link rel=\"stylesheet\" href=\"one.css\">",
         {{"#a", 18}, {"#b", 28}},
         {{"/docs/one.css", 1}, {"/docs/two.css", 1}}},
        {"imports below four deep are not fetched",
         {{"/d0.css", sheet("@import \"d1.css\"; #a { margin-left: 10px }")},
          {"/d1.css", sheet("@import \"d2.css\";")},
          {"/d2.css", sheet("@import \"d3.css\";")},
          {"/d3.css", sheet("@import \"d4.css\";")},
          {"/d4.css", sheet("@import \"d5.css\"; #b { margin-left: 40px }")},
          {"/d5.css", sheet("#c { margin-left: 50px }")}},
         "<link rel=\"stylesheet\" href=\"/d0.css\">",
         {{"#a", 18}, {"#b", 48}, {"#c", 8}},
         {{"/d4.css", 1}, {"/d5.css", 0}}},
        {"failing sheets leave the page as it is",
         {{"/docs/missing.css", sheet("#a { margin-left: 90px }", 404)},
          {"/docs/dropped.css", ScriptedAnswer::dropped()},
          {"/docs/good.css", sheet("#b { margin-left: 20px }")}},
         "<link rel=\"stylesheet\" href=\"missing.css\"><link rel=\"stylesheet\" href=\"dropped.css\">"
         "<link rel=\"stylesheet\" href=\"gopher://x/y.css\"><link rel=\"stylesheet\" href=\"good.css\">",
         {{"#a", 8}, {"#b", 28}}},
        {"a late sheet keeps its place",
         {{"/docs/first.css", sheet("#a { margin-left: 10px } #c { margin-left: 50px }")},
          {"/docs/second.css", sheet("#a { margin-left: 30px }")}},
         "<link rel=\"stylesheet\" href=\"first.css\"><link rel=\"stylesheet\" href=\"second.css\">",
         {{"#a", 38}, {"#c", 8}},
         {},
         "/docs/first.css",
         {{"#a", 38}, {"#c", 58}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<AnswerGate> gate;
        for (auto& [path, answer] : c.sheets) {
            // The held path goes through a gate, so its answer waits until gate->open().
            if (path == c.held)
                gate = holdAnswers(path, answer);
            else
                server->script(path, answer);
        }
        webView->loadHTMLString("<html><head>" + c.head + "</head><body>" + kBody + "</body></html>",
                                NSURL::URLWithString(page("/docs/page.html")));
        if (gate) {
            // The page waits for the held sheet no longer than its wait, and shows without it.
            ASSERT_TRUE(waitFor([&] { return !server->requestsTo(c.held).empty(); }, 60));
            // Moves the main run loop past the page's sheet wait, so the page stops waiting for
            // the held sheet and finishes loading without it.
            NSRunLoop::main().advance(WebPageView::kStyleSheetWait);
        }
        ASSERT_TRUE(waitFor([&] { return !webView->isLoading(); }, 60));
        if (gate) {
            // While the held sheet is unanswered, this waits for #a's expected spot rather than
            // for background work.
            ASSERT_TRUE(waitForLeft("#a", c.left.at("#a")));  // the rest are applied as they come
        } else {
            ASSERT_TRUE(waitForBackgroundWork(60));
        }
        for (const auto& [selector, x] : c.left) EXPECT_EQ(leftOf(selector), x) << selector;
        // Only listed paths are counted; e.g. the loop row expects each sheet fetched once
        // although two.css imports one.css and itself.
        for (const auto& [path, count] : c.fetched) EXPECT_EQ(server->requestsTo(path).size(), count) << path;
        if (gate) {
            // Releases the held answer, then checks that its rules land once background work
            // settles.
            gate->open();
            ASSERT_TRUE(waitForBackgroundWork(60));
            for (const auto& [selector, x] : c.leftOnceHeldCame) EXPECT_EQ(leftOf(selector), x) << selector;
        }
    }
}

// Layout, colours and fonts from a linked sheet and the sheet it imports draw the page as the same rules inline do.
TEST_F(WebPageStyleSheetsTest, APageStyledByItsSheetsDrawsAsWithTheRulesInline) {
    const std::string type =
        "h1 { font-size: 28px; font-family: serif; font-style: italic; color: #e07a5f }\n"
        "p { font-weight: bold; line-height: 2 }\n";
    const std::string main =
        "body { margin: 0; padding: 4px 0; background-color: #f4f0e8 }\n"
        ".card { width: 200px; margin: 20px auto; padding: 12px; background-color: #2a6f97; color: #ffffff;"
        " border: 3px solid #e07a5f }\n";
    // The import is resolved against /docs/css/, the importing sheet's place, so it reaches
    // type.css beside it.
    server->script("/docs/css/main.css", sheet("@import \"type.css\";\n" + main));
    server->script("/docs/css/type.css", sheet(type));
    const std::string body = "<body><h1>标题 Title</h1><div class=\"card\"><p>善款去了哪里？Where</p></div></body>";

    // Inline, type comes before main, matching the linked version, where the import's rules
    // precede main's own.
    show("<html><head><style>" + type + main + "</style></head>" + body + "</html>");
    const std::vector<uint32_t> inlined = firstScreen();
    show("<html><head><link rel=\"stylesheet\" href=\"css/main.css\"></head>" + body + "</html>");
    // The linked and imported sheets may still be arriving after loading ends, so the drawing
    // waits for them.
    ASSERT_TRUE(waitForBackgroundWork(60));
    const std::vector<uint32_t> linked = firstScreen();

    ASSERT_FALSE(inlined.empty());
    // The body has no margin, so the top-left pixel is the body's background colour.
    EXPECT_EQ(inlined.front(), 0xF4F0E8u) << "the page's background is the sheet's";
    // Compares every pixel of the two screens.
    EXPECT_TRUE(inlined == linked) << "the linked page draws as the inline one";
}

}  // namespace
