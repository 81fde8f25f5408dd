/*
 * Renders pages loaded into a UIWebView at scale 2 and checks the pixels by colour inside
 * rectangles that the page's layout reports for elements. Drawing comes in bands from a separate
 * page process. A first renderView only asks for the missing bands, so drawnPixels waits for
 * PageProcess to finish and renders again. countPixels maps each device pixel's centre back to
 * points and counts those passing a colour test. A second fixture checks that the edges of a dark
 * page's bands leave no light row at several fractional scroll offsets and scales.
 */
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "Foundation/NSRunLoop.h"
#include "Render/ViewRenderer.h"
#include "UIKit/PageProcess.h"
#include "UIKit/UIScrollView.h"
#include "UIKit/UIWebView.h"
#include "UIKit/WebPageView.h"
#include "support/TestHome.h"

namespace {

class WebPageRenderTest : public CarivoTestCase {
protected:
    static constexpr double kScale = 2;

    void SetUp() override {
        CarivoTestCase::SetUp();
        // A 300 by 240 point view; the twenty trailing paragraphs make the page taller than that
        // so it can scroll.
        webView = UIWebView::create(CGRectMake(0, 0, 300, 240));
        std::string html =
            "<h1 id=\"heading\" style=\"color: #cc0000\">标题</h1>"
            "<ul><li id=\"item\">第一条</li></ul>"
            "<p><a id=\"link\" href=\"https://example.org/\">蓝色的链接文字</a></p>"
            "<p id=\"boxed\" style=\"background-color: #00aa00; height: 30px\"></p>";
        for (int i = 0; i < 20; ++i) html += "<p>正文段落</p>";
        webView->loadHTMLString(html);
        // Waits until loading finishes and fails the setup if runUntil gives up first.
        ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return !webView->isLoading(); }, 60));
        ASSERT_TRUE(webView->pageView()->hasPage());
    }

    // The web view drawn once the bands it shows have come from the page's process (a first drawing asks for
    // what it lacks; a part not drawn yet is white).
    std::optional<RenderedPixels> drawnPixels() const {
        // This first drawing's pixels are thrown away: it only asks the page process for the bands
        // the view shows.
        renderView(*webView, kScale);
        EXPECT_TRUE(NSRunLoop::main().runUntil([] { return PageProcess::unfinishedCount() == 0; }, 60));
        // The second drawing has the bands that came in while waiting.
        return renderView(*webView, kScale);
    }

    CGRect onPage(const std::string& selector) const {
        // An element the layout cannot find gives CGRectZero, so no pixel counts inside it.
        return webView->pageView()->frameOfElement(selector).value_or(CGRectZero);
    }
    // Pixels of the kind inside a rectangle of the web view (points).
    int countPixels(const RenderedPixels& pixels, CGRect rect, const std::function<bool(int, int, int)>& kind) const {
        int count = 0;
        for (int y = 0; y < pixels.height; ++y) {
            for (int x = 0; x < pixels.width; ++x) {
                // Each pixel's centre in points, e.g. pixel (3, 4) at scale 2 is point (1.75,
                // 2.25), so a rectangle in points picks the device pixels it covers.
                CGPoint point{(x + 0.5) / kScale, (y + 0.5) / kScale};
                if (!CGRectContainsPoint(rect, point)) continue;
                uint32_t rgba = pixels.at(x, y);
                // The top byte is taken as red, the next as green, the next as blue; the lowest
                // byte is not looked at.
                if (kind(rgba >> 24, (rgba >> 16) & 0xFF, (rgba >> 8) & 0xFF)) ++count;
            }
        }
        return count;
    }

    std::shared_ptr<UIWebView> webView;
};

bool isRed(int r, int g, int b) { return r > 150 && g < 90 && b < 90; }
bool isBlue(int r, int g, int b) { return b > 150 && r < 90; }
bool isGreen(int r, int g, int b) { return g > 140 && r < 60 && b < 60; }
// Ink is any pixel whose average channel is below half, 128.
bool isInk(int r, int g, int b) { return r + g + b < 3 * 128; }

TEST_F(WebPageRenderTest, APartNotDrawnYetIsWhiteAndFollowsWhenItComes) {
    auto first = renderView(*webView, kScale);
    ASSERT_TRUE(first);
    // Before any band has come, the whole view must hold no ink: undrawn parts are white.
    EXPECT_EQ(countPixels(*first, CGRectMake(0, 0, 300, 240), isInk), 0) << "nothing drawn before its band came";
    auto pixels = drawnPixels();
    ASSERT_TRUE(pixels);
    EXPECT_GT(countPixels(*pixels, CGRectMake(0, 0, 300, 240), isInk), 100);
}

TEST_F(WebPageRenderTest, DrawsTheStyledPageWhereItsLayoutPutsIt) {
    auto pixels = drawnPixels();
    ASSERT_TRUE(pixels);
    const CGRect heading = onPage("#heading"), link = onPage("#link"), boxed = onPage("#boxed"), item = onPage("#item");

    EXPECT_GT(countPixels(*pixels, heading, isRed), 100) << "the heading in its own colour";
    EXPECT_GT(countPixels(*pixels, link, isBlue), 50) << "links are blue";
    // The box is inset 2 points so its edges don't count. For a 30-point box that leaves 26
    // points, 52 pixel rows at scale 2. The bound of width times 20 is thus well under the green
    // expected.
    EXPECT_GT(countPixels(*pixels, CGRectInset(boxed, 2, 2), isGreen), static_cast<int>(boxed.size.width) * 20)
        << "a styled background fills its box";
    // A 30-point strip left of the list item, as tall as the item, where its marker is drawn.
    const CGRect marker = CGRectMake(item.origin.x - 30, item.origin.y, 30, item.size.height);
    EXPECT_GT(countPixels(*pixels, marker, isInk), 4) << "the list item's disc";
    // The strip from the view's top to 2 points above the heading must hold no ink.
    EXPECT_EQ(countPixels(*pixels, CGRectMake(0, 0, 300, heading.origin.y - 2), isInk), 0) << "white above the heading";
}

TEST_F(WebPageRenderTest, AScrolledPageShowsItsLaterPart) {
    const CGRect boxed = onPage("#boxed");
    // Scrolls so the green box's top lands 10 points below the view's top.
    webView->scrollView()->setContentOffset(CGPointMake(0, boxed.origin.y - 10));
    auto pixels = drawnPixels();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(countPixels(*pixels, CGRectMake(0, 0, 300, 240), isRed), 0) << "the heading scrolled away";
    // The rows checked start at 12 and span the box's height less 4, staying 2 points inside it.
    // At scale 2 a 26-point strip is 600 by 52, 31200 pixels, above the 6000 required.
    EXPECT_GT(countPixels(*pixels, CGRectMake(0, 12, 300, boxed.size.height - 4), isGreen), 300 * 20)
        << "the green box now 10 points below the top";
}

TEST_F(WebPageRenderTest, APageScaledToFitIsDrawnWholeAtTheViewsWidth) {
    webView->setScalesPageToFit(true);
    // The 1019-wide table makes the page far wider than the 300-point view, so fitting it must
    // scale it down below 0.4.
    webView->loadHTMLString(
        "<h1 id=\"heading\" style=\"color: #cc0000\">标题</h1>"
        "<table width=\"1019\" cellspacing=\"0\" cellpadding=\"0\"><tr><td>正文段落</td>"
        "<td width=\"200\"><p id=\"boxed\" style=\"background-color: #00aa00; height: 60px\"></p></td></tr></table>");
    ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return !webView->isLoading(); }, 60));
    auto page = webView->pageView();
    ASSERT_LT(page->pageScale(), 0.4);
    const CGRect boxed = onPage("#boxed");
    // The box's corners are turned from page points into web view points, giving where the scaled
    // box is drawn.
    const CGPoint topLeft = page->convertPointToView(boxed.origin, webView.get());
    const CGPoint bottomRight =
        page->convertPointToView(CGPointMake(CGRectGetMaxX(boxed), CGRectGetMaxY(boxed)), webView.get());
    const CGRect drawn = CGRectMake(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
    ASSERT_LE(CGRectGetMaxX(drawn), 300);

    auto pixels = drawnPixels();
    ASSERT_TRUE(pixels);
    // The area in device pixels: both sides are multiplied by the scale of 2.
    const int area = static_cast<int>(drawn.size.width * drawn.size.height * kScale * kScale);
    EXPECT_GT(countPixels(*pixels, CGRectInset(drawn, 1, 1), isGreen), area / 2) << "the right end of the page shows";
    // Right of the box, from 1 point past its edge, nothing green may show.
    EXPECT_EQ(countPixels(*pixels, CGRectMake(CGRectGetMaxX(drawn) + 1, 0, 300, 240), isGreen), 0);
    EXPECT_GT(countPixels(*pixels, CGRectMake(0, 0, 300, 240), isRed), 20) << "the heading, drawn smaller";
}

TEST_F(WebPageRenderTest, EmojiOnAPageAreDrawnInColour) {
    webView->loadHTMLString("<p id=\"emoji\" style=\"font-size: 30px\">\u7231\U0001F496\U0001F331</p>");
    ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return !webView->isLoading(); }, 60));
    auto pixels = drawnPixels();
    ASSERT_TRUE(pixels);
    // Counts pixels whose channels spread by more than 80. Black or grey text has almost no
    // spread, so only coloured glyphs pass.
    auto coloured = [](int r, int g, int b) { return std::max({r, g, b}) - std::min({r, g, b}) > 80; };
    EXPECT_GT(countPixels(*pixels, onPage("#emoji"), coloured), 200) << "black text with coloured emoji";
}

}  // namespace

// A dark page scrolled to where a band's edge falls between two rows of pixels, drawn at the screen's scale and at
// the window's others: the bands meet without a light row between them.
class WebPageBandEdgeTest : public CarivoTestCase {};

TEST_F(WebPageBandEdgeTest, BandsOfADarkPageMeetWithoutALightRowAtAnyOffsetAndScale) {
    // The page is black from edge to edge and 4000 pixels tall, so every band drawn is dark.
    auto webView = UIWebView::create(CGRectMake(0, 0, 300, 600));
    webView->loadHTMLString(
        "<html style=\"background: #000\"><body style=\"background: #000; margin: 0\">"
        "<div style=\"height: 4000px\"></div></body></html>");
    ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return !webView->isLoading(); }, 60));
    auto page = webView->pageView();
    // More than three bands tall, so the offsets below cross several band edges.
    ASSERT_GT(page->pageHeight(), 3 * WebPageView::kBandHeight);

    // Fractional offsets put band edges between rows of device pixels at the scales tried.
    for (double offset : {100.3, 255.75, 511.5, 700.2, 1023.9}) {
        webView->scrollView()->setContentOffset(CGPointMake(0, offset));
        const CGRect visible = CGRectMake(0, offset, 300, 600);
        for (double scale : {1.0, 1.5, 2.0, 3.0}) {
            SCOPED_TRACE("offset " + std::to_string(offset) + ", scale " + std::to_string(scale));
            std::optional<RenderedPixels> pixels;
            // Each drawing asks for the bands it lacks, a few at a time.
            for (int round = 0; round < 8 && !(pixels && page->isDrawn(visible)); ++round) {
                pixels = renderView(*webView, scale);
                ASSERT_TRUE(NSRunLoop::main().runUntil([] { return PageProcess::unfinishedCount() == 0; }, 60));
            }
            // One last drawing, with every band that came in.
            pixels = renderView(*webView, scale);
            ASSERT_TRUE(pixels && page->isDrawn(visible));
            std::vector<int> lightRows;
            for (int y = 0; y < pixels->height; ++y) {
                for (int x = 0; x < pixels->width; ++x) {
                    const uint32_t rgba = pixels->at(x, y);
                    // A row counts as light when any channel of one pixel is above 32. The break
                    // records each row once.
                    if ((rgba >> 24) > 32 || ((rgba >> 16) & 0xFF) > 32 || ((rgba >> 8) & 0xFF) > 32) {
                        lightRows.push_back(y);
                        break;
                    }
                }
            }
            // Google Test builds the streamed message only when the expectation fails, so front()
            // is read only when there is a light row.
            EXPECT_TRUE(lightRows.empty()) << lightRows.size() << " light rows, the first at " << lightRows.front();
        }
    }
}

namespace {

// The layout engine knows no gradients: a background of one is painted in a colour of its stops, never black.
TEST_F(WebPageRenderTest, AGradientBackgroundIsPaintedInItsColoursNotBlack) {
    // In #over a green colour sits under a red gradient. Both paragraphs are expected to come out
    // red, not black and not the green.
    webView->loadHTMLString(
        "<p id=\"plain\" style=\"height: 40px; background: linear-gradient(#ff0000, #ff2020)\"></p>"
        "<p id=\"over\" style=\"height: 40px; background: #00ff00 linear-gradient(to right, #ff0000, #ff0000)\"></p>");
    ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return !webView->isLoading(); }, 60));
    auto pixels = drawnPixels();
    ASSERT_TRUE(pixels);
    for (auto id : {"#plain", "#over"}) {
        // Near-black, all channels together under 120, must not appear in either paragraph.
        EXPECT_EQ(countPixels(*pixels, onPage(id), [](int r, int g, int b) { return r + g + b < 120; }), 0) << id;
        EXPECT_GT(countPixels(*pixels, onPage(id), isRed), 1000) << id;
    }
}

}  // namespace
