#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/NSRunLoop.h"
#include "UIKit/CGGeometry.h"
#include "UIKit/UIImage.h"
#include "UIKit/WebPageBounds.h"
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

    // Tables made by style are no tags to the reading of the markup: the parsed tree is held to the bounds.
    const std::string styledTables = repeated("<div style=\"display:table\"><div style=\"display:table-cell\">x", 12);
    ASSERT_TRUE(WebPageBounds::admits(styledTables));
    EXPECT_FALSE(show(*page, styledTables, "", 320));
    EXPECT_TRUE(page->frameOfElement("#heading"));
}

// The markup's shape is read as the parser would build the tree: implied closes keep ordinary sloppy
// pages shallow, and formatting elements that the parser opens again count.
TEST(WebPageBounds, AdmitsOrdinaryPagesAndRefusesDeepNestedOrRepeatedlyReopenedOnes) {
    struct Case {
        std::string name;
        std::string html;
        bool admitted;
    };
    std::string fonts;
    for (int i = 0; i < 100; ++i) fonts += "<font color=\"#" + std::to_string(100000 + i) + "\">";
    const std::vector<Case> cases = {
        {"an article", kArticle, true},
        {"unclosed paragraphs, items and cells",
         repeated("<p>段落<ul><li><b>条目<li>条目</ul>", 2000) + "<table>" + repeated("<tr><td>格<td>格", 2000), true},
        {"eight tables within tables", repeated("<table><tr><td>格", 8), true},
        {"200 nested blocks", repeated("<div>", 200), true},
        {"the nested unclosed help page", kNestedUnclosedPage, false},
        {"nine tables within tables", repeated("<table><tr><td>格", 9), false},
        {"300 nested blocks", repeated("<div>", 300), false},
        {"a megabyte of stray end tags 250 blocks deep", repeated("<div>", 250) + repeated("</x>", 250'000), false},
        {"100 formatting elements reopened in 12,000 items", "<ul><li>" + fonts + repeated("</li><li>x", 12000), false},
        {"a table of 90,000 cells", "<table>" + repeated("<tr><td>1</td><td>2</td><td>3</td></tr>", 30000), true},
        {"the same table in another table's cell",
         "<table><tr><td><table>" + repeated("<tr><td>1</td><td>2</td><td>3</td></tr>", 30000), false},
    };
    for (const auto& c : cases) {
        const WebPageBounds::Shape shape = WebPageBounds::measure(c.html);
        EXPECT_EQ(shape.withinBounds, c.admitted) << c.name << ": " << shape.elements << " elements, depth "
                                                  << shape.depth << ", " << shape.nestedTables << " tables";
    }
}

}  // namespace
