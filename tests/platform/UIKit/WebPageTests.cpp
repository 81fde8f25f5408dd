#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/NSRunLoop.h"
#include "UIKit/CGGeometry.h"
#include "UIKit/UIImage.h"
#include "UIKit/WebPageBounds.h"
#include "UIKit/WebPageLayout.h"
#include "UIKit/WebPageLayoutBudget.h"
#include "UIKit/WebPageView.h"
#include "support/TestHome.h"

namespace {

// The page view lays out on the layout thread: these wait for it.
class WebPageViewTest : public CarivoTestCase {
protected:
    // Whether the page showed (false: it failed, the page before stays).
    static bool show(WebPageView& page, const std::string& html, const std::string& base, double width) {
        std::optional<bool> shown;
        page.showHTML(html, base, width, [&](bool laidOut) { shown = laidOut; });
        EXPECT_TRUE(NSRunLoop::main().runUntil([&] { return shown.has_value(); }, 10));
        return shown.value_or(false);
    }
    static void waitForLayout(const WebPageView& page) {
        EXPECT_TRUE(NSRunLoop::main().runUntil([&] { return !page.isLayingOut(); }, 10));
    }
};

const char* const kArticle =
    "<html><head><title>t</title><style>.note { margin-left: 30px; font-size: 10px }</style></head><body>"
    "<h1 id=\"heading\">爱心手册</h1>"
    "<p id=\"first\">如何捐款？在项目详情页点击我要捐款，选择金额和支付方式即可完成捐款。</p>"
    "<ul><li id=\"item\">第一条</li><li>第二条</li></ul>"
    "<p class=\"note\" id=\"note\">注</p>"
    "<p><a id=\"link\" href=\"/about.html\">关于我们</a></p>"
    "</body></html>";

CGRect frameOf(const WebPageView& page, const std::string& selector) {
    auto frame = page.frameOfElement(selector);
    EXPECT_TRUE(frame.has_value()) << selector;
    return frame.value_or(CGRectZero);
}

TEST_F(WebPageViewTest, LaysOutHeadingsParagraphsListsAndStylesLikeABrowser) {
    auto page = WebPageView::create();
    ASSERT_TRUE(show(*page, kArticle, "http://127.0.0.1:8080/help.html", 320));

    const CGRect heading = frameOf(*page, "#heading");
    const CGRect paragraph = frameOf(*page, "#first");
    const CGRect item = frameOf(*page, "#item");
    const CGRect note = frameOf(*page, "#note");
    EXPECT_EQ(heading.origin.x, 8) << "the body's margin";
    EXPECT_GE(heading.size.height, 32) << "a 2em heading over a 16px body";
    EXPECT_GE(paragraph.origin.y, CGRectGetMaxY(heading) + 16) << "the margins between blocks";
    EXPECT_GT(paragraph.size.height, 40) << "a long paragraph wraps onto more lines at 320 points";
    EXPECT_LE(CGRectGetMaxX(paragraph), 312);
    EXPECT_EQ(item.origin.x, 8 + 40) << "list items are indented";
    EXPECT_EQ(note.origin.x, 8 + 30) << "the page's own style sheet applies";
    EXPECT_LT(note.size.height, paragraph.size.height);
    EXPECT_EQ(page->frame().size.width, 320);
    EXPECT_GE(page->pageHeight(), CGRectGetMaxY(frameOf(*page, "#link")));
    EXPECT_EQ(page->frame().size.height, page->pageHeight()) << "the view is as tall as the page";

    const double wrappedHeight = paragraph.size.height;
    page->layoutToWidth(800);
    waitForLayout(*page);
    EXPECT_LT(frameOf(*page, "#first").size.height, wrappedHeight) << "wider: fewer lines";
    EXPECT_EQ(page->frame().size.width, 800);
}

TEST_F(WebPageViewTest, FindsTheAbsoluteAddressOfTheLinkUnderAPoint) {
    struct Case {
        std::string href;
        std::string address;
    };
    const std::vector<Case> cases = {
        {"/about.html", "http://127.0.0.1:8080/about.html"},
        {"about.html", "http://127.0.0.1:8080/docs/about.html"},
        {"../x.html?a=1", "http://127.0.0.1:8080/docs/../x.html?a=1"},
        {"//example.org/p", "http://example.org/p"},
        {"https://example.org/q#top", "https://example.org/q#top"},
        {"#part", "http://127.0.0.1:8080/docs/help.html#part"},
        {"mailto:help@carivo.example", "mailto:help@carivo.example"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.href);
        auto page = WebPageView::create();
        ASSERT_TRUE(show(*page,
                         "<p>前文</p><p>看 <a id=\"link\" href=\"" + testCase.href + "\"><b>这里</b></a> 的说明</p>",
                         "http://127.0.0.1:8080/docs/help.html", 320));
        const CGRect link = frameOf(*page, "#link");
        // The point lies on the bold text inside the link: the link is found from its content.
        EXPECT_EQ(page->linkAtPoint(CGPointMake(CGRectGetMidX(link), CGRectGetMidY(link))), testCase.address);
        EXPECT_EQ(page->linkAtPoint(CGPointMake(CGRectGetMaxX(link) + 40, CGRectGetMidY(link))), std::nullopt);
        EXPECT_EQ(page->linkAtPoint(CGPointMake(10, 10)), std::nullopt) << "the paragraph before it";
    }
}

TEST_F(WebPageViewTest, APictureTakesItsSizeOnceItArrives) {
    auto page = WebPageView::create();
    std::vector<std::string> asked;
    page->setImageLoader([&](const std::string& address) { asked.push_back(address); });
    ASSERT_TRUE(
        show(*page,
             "<p><img id=\"picture\" src=\"pics/a.png\"><img src=\"/pics/../pics/a.png?x\"></p><p id=\"after\">后</p>",
             "http://127.0.0.1:8080/help.html", 320));
    EXPECT_EQ(asked, (std::vector<std::string>{"http://127.0.0.1:8080/pics/a.png",
                                               "http://127.0.0.1:8080/pics/../pics/a.png?x"}));
    const double before = frameOf(*page, "#after").origin.y;

    auto picture = std::make_shared<UIImage>(120, 90, std::vector<uint32_t>(120 * 90, 0xff336699u));
    page->setImage("http://127.0.0.1:8080/pics/a.png", picture);
    waitForLayout(*page);
    const CGRect shown = frameOf(*page, "#picture");
    EXPECT_EQ(shown.size.width, 120);
    EXPECT_EQ(shown.size.height, 90);
    EXPECT_GT(frameOf(*page, "#after").origin.y, before + 60) << "the text below moves down";
    EXPECT_GE(frameOf(*page, "#after").origin.y, CGRectGetMaxY(shown));
}

TEST_F(WebPageViewTest, PlainAndBrokenMarkupStillLaysOut) {
    const std::vector<std::string> pages = {"", "只有文字", "<p>未关闭<b>的<i>标签", "<table><tr><td>格</td></tr>",
                                            "<<<>>>&&&"};
    for (const auto& html : pages) {
        SCOPED_TRACE(html);
        auto page = WebPageView::create();
        EXPECT_TRUE(show(*page, html, "", 320));
        EXPECT_TRUE(page->hasPage());
        EXPECT_GE(page->pageHeight(), 0);
        EXPECT_EQ(page->linkAtPoint(CGPointMake(20, 10)), std::nullopt);
    }
}

}  // namespace

namespace {

std::string repeated(const std::string& part, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += part;
    return text;
}

// A help page whose body nests tables, lists and emphasis 20 times over without closing a tag.
const std::string kNestedUnclosedPage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>爱心手册</title></head><body>" +
    repeated("<table><tr><td><ul><li><b><i><span>x", 20) + "</body></html>";

TEST_F(WebPageViewTest, APagePastTheBoundsOfOnePageFailsAndThePageBeforeStays) {
    auto page = WebPageView::create();
    ASSERT_TRUE(show(*page, kArticle, "", 320));
    EXPECT_FALSE(show(*page, kNestedUnclosedPage, "", 320));
    EXPECT_TRUE(page->frameOfElement("#heading")) << "the article is still shown";

    page->layoutToWidth(400);  // what is laid out again is the page shown
    waitForLayout(*page);
    EXPECT_EQ(page->frame().size.width, 400);
    EXPECT_TRUE(page->frameOfElement("#heading"));

    // Tables made by style are no tags to the parser: the engine's tree is held to the bounds once styled.
    const std::string styledTables = repeated("<div style=\"display:table\"><div style=\"display:table-cell\">x", 20);
    ASSERT_TRUE(WebPageBounds::boundedMarkup(styledTables));
    EXPECT_FALSE(show(*page, styledTables, "", 320));
    EXPECT_TRUE(page->frameOfElement("#heading"));
}

// The bounds hold on the tree the parser builds, foreign content (svg, math, templates) included, where
// tags nest that would close each other in HTML.
TEST(WebPageBounds, HoldsTheTreeTheParserBuildsToTheBounds) {
    struct Case {
        std::string name;
        std::string html;
        size_t parserDepth;  // the html element at 1
        bool admitted;
    };
    const std::vector<Case> cases = {
        {"an article", kArticle, 4, true},
        {"unclosed paragraphs, items and cells",
         repeated("<p>段落<ul><li><b>条目<li>条目</ul>", 400) + "<table>" + repeated("<tr><td>格<td>格", 400), 8, true},
        {"250 nested blocks", repeated("<div>", 250), 252, true},
        {"300 nested blocks", repeated("<div>", 300), 302, false},
        {"30,000 inputs after an svg", "<svg>" + repeated("<input>", 30000), 30003, false},
        {"svg rows, cells and titles", repeated("<svg><tr><td><title><tr>", 100), 501, false},
        {"math rows, cells and operators", repeated("<math><tr><td><mo><tr>", 100), 501, false},
        {"templates within templates", repeated("<template><template><td>", 300), 602, false},
        {"stray end tags 250 blocks deep in an svg title",
         "<svg><title>" + repeated("<div>", 250) + repeated("</x>", 26'000), 254, true},
        {"twelve tables within tables", repeated("<table><tr><td>格", 12), 50, true},
        {"seventeen tables within tables", repeated("<table><tr><td>格", 17), 70, false},
        {"the nested unclosed help page", kNestedUnclosedPage, 142, false},
        {"1,000 paragraphs ten tables deep", repeated("<table><tr><td>", 10) + repeated("<p>x", 1000), 43, false},
        {"300 rows of cells 1,000,000 columns wide", "<table>" + repeated("<tr><td colspan=\"1000000\">x", 300), 6,
         true},
        {"2,000 rows of cells 1,000 columns wide", "<table>" + repeated("<tr><td colspan=\"1000\">x", 2000), 6, false},
        {"a table of 9,000 cells", "<table>" + repeated("<tr><td>1</td><td>2</td><td>3</td></tr>", 3000), 6, true},
    };
    for (const auto& c : cases) {
        const WebPageBounds::Shape shape = WebPageBounds::measure(c.html);
        const std::optional<std::string> markup = WebPageBounds::boundedMarkup(c.html);
        EXPECT_EQ(shape.withinBounds, c.admitted) << c.name << ": " << shape.elements << " elements, "
                                                  << shape.nestedTables << " tables, " << shape.tableCells << " cells";
        EXPECT_EQ(markup.has_value(), c.admitted) << c.name;
        if (c.admitted) {
            EXPECT_EQ(shape.depth, c.parserDepth) << c.name;
        } else if (c.parserDepth > WebPageBounds::kMaximumDepth) {
            EXPECT_GT(shape.depth, WebPageBounds::kMaximumDepth) << c.name;
        }
        if (markup) {
            EXPECT_EQ(WebPageBounds::measure(*markup).depth, c.parserDepth) << c.name << ": written back";
        }
    }
    // What is written back carries spans clamped as HTML clamps them.
    const auto clamped = WebPageBounds::boundedMarkup(
        "<table><tr><td colspan=\"1000000\" rowspan=\"70000\">x<td colspan=\"0\">y</table><p colspan=\"5\">z");
    ASSERT_TRUE(clamped);
    EXPECT_NE(clamped->find("<td colspan=\"1000\" rowspan=\"65534\">x</td><td colspan=\"1\">y</td>"), std::string::npos)
        << *clamped;
    EXPECT_NE(clamped->find("<p>z</p>"), std::string::npos) << *clamped;
}

// A layout under way stops inside the engine once its owner has gone (its page was left) or it is stopped
// (another page is wanted).
TEST(WebPageLayout, ALayoutUnderWayStopsWhenItsPageIsLeftOrAnotherIsWanted) {
    const std::string longPage = repeated("<p>一段很长的文字 with some words</p>", 20'000);
    for (const bool leave : {true, false}) {
        SCOPED_TRACE(leave ? "left" : "stopped");
        auto owner = std::make_shared<int>(0);
        WebPageLayoutBudget budget(3600, owner);
        WebPageLayout::Request request{longPage, "", 320, 480, {}};
        std::atomic<bool> ended = false;
        std::unique_ptr<WebPageLayout> page;
        std::thread layout([&] {
            page = WebPageLayout::make(request, budget);
            ended = true;
        });
        ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return budget.checks() > 0 || ended; }, 60));
        if (leave) {
            owner.reset();
        } else {
            budget.stop();
        }
        EXPECT_TRUE(NSRunLoop::main().runUntil([&] { return ended.load(); }, 60));
        layout.join();
        EXPECT_EQ(page, nullptr) << "no page is made of a layout stopped";
    }
}

}  // namespace
