#include <algorithm>
#include <atomic>
#include <cairo.h>
#include <cmath>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/NSRunLoop.h"
#include "PictureFactory.h"
#include "UIKit/CGGeometry.h"
#include "UIKit/PageProcess.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIScreen.h"
#include "UIKit/WebPageView.h"
#include "support/HostilePages.h"
#include "support/PageProcesses.h"
#include "support/TestHome.h"

namespace {

// The page view's page is laid out in its page process: these wait for it.
class WebPageViewTest : public CarivoTestCase {
protected:
    void TearDown() override {
        PageProcess::shutdown();
        CarivoTestCase::TearDown();
    }
    // Whether the page showed (false: it failed, the page before stays).
    static bool show(WebPageView& page, const std::string& html, const std::string& base, double width) {
        std::optional<bool> shown;
        page.showHTML(html, base, width, [&](const WebPageView::Shown& result) { shown = result.shown; });
        EXPECT_TRUE(NSRunLoop::main().runUntil([&] { return shown.has_value(); }, 60));
        return shown.value_or(false);
    }
    static void waitForLayout(const WebPageView& page) {
        EXPECT_TRUE(NSRunLoop::main().runUntil([&] { return !page.isLayingOut(); }, 60));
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

    page->setPicture("http://127.0.0.1:8080/pics/a.png", PictureFactory::renderPNG(3, {120, 90}));
    page->setPicture("http://127.0.0.1:8080/pics/../pics/a.png?x", "<svg/>");  // no picture: takes no room
    ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return PageProcess::unfinishedCount() == 0; }, 60));
    const CGRect shown = frameOf(*page, "#picture");
    EXPECT_EQ(shown.size.width, 120);
    EXPECT_EQ(shown.size.height, 90);
    EXPECT_GT(frameOf(*page, "#after").origin.y, before + 60) << "the text below moves down";
    EXPECT_GE(frameOf(*page, "#after").origin.y, CGRectGetMaxY(shown));
}

// The screen's first view of a page as its bands draw it: the colour (0xRRGGBB) at points of the page.
std::vector<uint32_t> coloursOnScreen(const WebPageView& page, double viewHeight, const std::vector<CGPoint>& points) {
    const double pixelsPerPoint = UIScreen::mainScreen()->scale() * page.pageScale();
    const CGRect area = CGRectMake(0, 0, page.bounds().size.width, viewHeight / page.pageScale());
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(std::ceil(area.size.width * pixelsPerPoint)),
                                   int(std::ceil(area.size.height * pixelsPerPoint)));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, pixelsPerPoint, pixelsPerPoint);
    page.drawPage(cr, area);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    std::vector<uint32_t> colours;
    const auto* data = cairo_image_surface_get_data(surface);
    for (const CGPoint& point : points) {
        const auto* row = data + int(point.y * pixelsPerPoint) * cairo_image_surface_get_stride(surface);
        colours.push_back(reinterpret_cast<const uint32_t*>(row)[int(point.x * pixelsPerPoint)] & 0xFFFFFF);
    }
    cairo_surface_destroy(surface);
    return colours;
}

// The first screen is asked for with the page itself, as it is when the page fits; one laid out wider to scale to
// fit is drawn at its own scale instead.
TEST_F(WebPageViewTest, TheFirstScreenIsDrawnAtThePagesScale) {
    const std::string blocks =
        "<div style=\"height:600px;background:#ff0000\"></div>"
        "<div style=\"height:600px;background:#0000ff\"></div>";
    struct Case {
        std::string name;
        bool scalesToFit;
        std::string html;
        double scale;
        std::vector<CGPoint> points;  // red, red, blue
    };
    const std::vector<Case> cases = {
        {"a page that fits", false, "<body style=\"margin:0\">" + blocks, 1, {{5, 5}, {370, 590}, {5, 610}}},
        {"a page twice as wide",
         true,
         "<body style=\"margin:0\"><div style=\"width:750px\">" + blocks + "</div>",
         0.5,
         {{5, 5}, {745, 590}, {740, 1190}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = WebPageView::create();
        page->setViewportHeight(667);
        page->setScalesToFit(c.scalesToFit);
        ASSERT_TRUE(show(*page, c.html, "", 375));
        ASSERT_EQ(page->pageScale(), c.scale);
        const CGRect firstScreen = CGRectMake(0, 0, page->bounds().size.width, 667 / c.scale);
        ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return page->isDrawn(firstScreen); }, 60));
        EXPECT_EQ(coloursOnScreen(*page, 667, c.points), (std::vector<uint32_t>{0xFF0000, 0xFF0000, 0x0000FF}));
    }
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

TEST_F(WebPageViewTest, HostilePagesFailOrShowInTheirOwnProcessesAndTheAppGoesOn) {
    const std::vector<HostilePage> pages = hostilePages();
    std::vector<std::shared_ptr<WebPageView>> views;
    std::vector<std::optional<bool>> outcomes(pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        auto view = WebPageView::create();
        view->setScalesToFit(pages[i].scalesToFit);
        view->showHTML(pages[i].html, "http://127.0.0.1:8080/help.html", 375,
                       [&outcomes, i](const WebPageView::Shown& shown) { outcomes[i] = shown.shown; });
        views.push_back(view);
    }
    // The main thread goes on meanwhile: a plain page shows while the others are still at work.
    auto plain = WebPageView::create();
    EXPECT_TRUE(show(*plain, kArticle, "", 320));
    // Every hostile page ends one way or the other: refused by its shape, shown, or failed at a limit of its
    // process.
    ASSERT_TRUE(NSRunLoop::main().runUntil(
        [&] { return std::all_of(outcomes.begin(), outcomes.end(), [](const auto& o) { return o.has_value(); }); },
        240));
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(pages[i].name);
        if (pages[i].refused) {
            EXPECT_FALSE(*outcomes[i]);
        } else if (*outcomes[i]) {
            EXPECT_GT(views[i]->pageHeight(), 0);
        }
    }
    EXPECT_TRUE(show(*plain, "<p id=\"after\">后</p>", "", 320));
}

TEST_F(WebPageViewTest, APageWhoseProcessIsKilledWhileItLaysOutFailsAndTheNextPageShows) {
    auto page = WebPageView::create();
    ASSERT_TRUE(show(*page, kArticle, "", 320));
    std::optional<bool> shown;
    page->showHTML(hostilePage("accents").html, "", 320,
                   [&](const WebPageView::Shown& result) { shown = result.shown; });
    ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return page->processID() > 0; }, 60));
    ::kill(page->processID(), SIGKILL);
    ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return shown.has_value(); }, 60));
    EXPECT_FALSE(*shown);
    EXPECT_TRUE(page->frameOfElement("#heading")) << "the page before stays";
    EXPECT_TRUE(show(*page, "<h1 id=\"next\">下一页</h1>", "", 320));
    EXPECT_TRUE(page->frameOfElement("#next"));
}

TEST_F(WebPageViewTest, TheAppEndingWhileAPageNeverFinishesLeavesNoProcess) {
    auto page = WebPageView::create();
    bool told = false;
    page->showHTML(hostilePage("selectors").html, "", 320, [&](const WebPageView::Shown&) { told = true; });
    ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return page->processID() > 0; }, 60));
    PageProcess::shutdown();
    EXPECT_TRUE(childProcesses().empty());
    NSRunLoop::main().runPending();
    EXPECT_FALSE(told) << "an ended app tells no page";
}

}  // namespace
