/*
 * Checks a view-layer cache that keeps a picture per table cell: content changes must change a
 * cell's ViewContentSignature while moving the cell must not, and frames drawn through the cache
 * must match ViewRenderer's uncached renderView pixel for pixel. The fixture builds a screen with
 * a clipping list of two cells, then draws it into a cairo image bracketed by beginFrame and
 * endFrame. The tests then read drawCount, reuseCount and size to see which cells were drawn,
 * reused or dropped. Each test calls build() again per scale so counts start from a fresh cache.
 */
#include <cairo.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "Foundation/NSRunLoop.h"
#include "Render/ViewContentSignature.h"
#include "Render/ViewLayerCache.h"
#include "Render/ViewRenderer.h"
#include "UIKit/UIActivityIndicatorView.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITableViewCell.h"
#include "UIKit/UITextField.h"
#include "support/TestHome.h"

namespace {

// A list-like screen: a clipping container whose content (two cells) moves as a scroll would move it.
class ViewLayerCacheTest : public CarivoTestCase {
protected:
    // The base SetUp runs first, then the view tree and cache are built.
    void SetUp() override {
        CarivoTestCase::SetUp();
        build();
    }

    // Throws away the old tree and cache and builds new ones. Tests call it at the start of each
    // loop pass so changes and cache counts from one pass never carry into the next.
    void build() {
        cells.clear();
        labels.clear();
        // A new cache, so drawCount, reuseCount and size all start from zero.
        cache = std::make_unique<ViewLayerCache>();
        screen = UIView::create(CGRectMake(0, 0, 120, 160));
        screen->setBackgroundColor(UIColor::whiteColor());
        // The list sits 20 points down the 160-point screen and clips, so cells scrolled past its
        // 140-point height are cut off.
        list = UIView::create(CGRectMake(0, 20, 120, 140));
        list->setClipsToBounds(true);
        screen->addSubview(list);
        for (int i = 0; i < 2; ++i) {
            auto cell = std::make_shared<UITableViewCell>();
            // Cells stack at y 0 and 50 inside the list, each 50 points tall.
            cell->setFrame(CGRectMake(0, i * 50.0, 120, 50));
            cell->setBackgroundColor(UIColor::create(0.9, 0.95, 1));
            auto label = UILabel::create(CGRectMake(8, 10, 100, 30));
            label->setText(i == 0 ? "第一行" : "第二行");
            label->setFont(UIFont::systemFontOfSize(14));
            label->setTextColor(UIColor::blackColor());
            cell->addSubview(label);
            auto picture = std::make_shared<UIImageView>(CGRectMake(100, 10, 12, 12));
            picture->setImage(UIImage::imageWithColor(UIColor::redColor(), {12, 12}));
            cell->addSubview(picture);
            // Only the first cell gets the text field, and firstPicture points at its image view,
            // so every change in the signature test targets cells[0].
            if (i == 0) {
                firstPicture = picture;
                field = std::make_shared<UITextField>(CGRectMake(40, 32, 60, 16));
                field->setPlaceholder("搜索");
                cell->addSubview(field);
            }
            list->addSubview(cell);
            cells.push_back(cell);
            labels.push_back(label);
        }
    }

    // The screen drawn through the cache, as a window frame is.
    RenderedPixels drawWithCache(double scale) {
        // Width and height are in device pixels, e.g. scale 2 gives 240 by 320 for the 120 by 160
        // screen.
        RenderedPixels pixels;
        pixels.width = static_cast<int>(screen->bounds().size.width * scale);
        pixels.height = static_cast<int>(screen->bounds().size.height * scale);
        // The cast to size_t comes before the multiply so the pixel count is not computed in int.
        // Every pixel starts at zero, fully transparent.
        pixels.argb.assign(static_cast<size_t>(pixels.width) * pixels.height, 0);
        // The surface borrows pixels.argb and does not own it. The stride is width times 4 because
        // ARGB32 takes four bytes per pixel.
        cairo_surface_t* surface =
            cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.argb.data()),
                                                CAIRO_FORMAT_ARGB32, pixels.width, pixels.height, pixels.width * 4);
        cairo_t* cr = cairo_create(surface);
        // Scaling the context lets the view tree draw in points while cairo writes device pixels.
        cairo_scale(cr, scale, scale);
        // beginFrame and endFrame bracket one frame. The tests below expect a cell not drawn in a
        // frame to be gone from size() after it.
        cache->beginFrame();
        drawViewTree(cr, *screen, cache.get());
        cache->endFrame();
        // Both the context and the surface are destroyed before the vector is returned, so cairo
        // holds no pointer into the buffer once it is moved out.
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        return pixels;
    }

    // Draws once through the cache and once with renderView, which uses no cache, and requires
    // identical pixels. The `when` text tells which step failed.
    void expectSameAsRenderer(double scale, const std::string& when) {
        // The cached drawing runs first, so drawCount and reuseCount checked after this call
        // include this frame.
        auto cached = drawWithCache(scale);
        auto drawn = renderView(*screen, scale);
        ASSERT_TRUE(drawn);
        EXPECT_TRUE(cached.argb == drawn->argb) << when;
    }

public:
    // The cases change the fixture's views.
    std::shared_ptr<UIView> screen;
    std::shared_ptr<UIView> list;
    std::vector<std::shared_ptr<UITableViewCell>> cells;
    std::vector<std::shared_ptr<UILabel>> labels;
    std::shared_ptr<UITextField> field;
    std::shared_ptr<UIImageView> firstPicture;
    std::unique_ptr<ViewLayerCache> cache;
};

TEST_F(ViewLayerCacheTest, EveryChangeThatShowsChangesTheSignatureAndMovingTheCellDoesNot) {
    struct Case {
        const char* change;
        std::function<void(ViewLayerCacheTest&)> apply;
    };
    const Case changes[] = {
        {"label text", [](ViewLayerCacheTest& t) { t.labels[0]->setText("第一行（改）"); }},
        {"label colour", [](ViewLayerCacheTest& t) { t.labels[0]->setTextColor(UIColor::grayColor()); }},
        {"label font", [](ViewLayerCacheTest& t) { t.labels[0]->setFont(UIFont::boldSystemFontOfSize(14)); }},
        {"subview frame", [](ViewLayerCacheTest& t) { t.labels[0]->setFrame(CGRectMake(9, 10, 100, 30)); }},
        {"subview hidden", [](ViewLayerCacheTest& t) { t.labels[0]->setHidden(true); }},
        {"background", [](ViewLayerCacheTest& t) { t.cells[0]->setBackgroundColor(UIColor::whiteColor()); }},
        {"corner radius", [](ViewLayerCacheTest& t) { t.cells[0]->setCornerRadius(4); }},
        {"image",
         [](ViewLayerCacheTest& t) {
             // The new image has the same colour and size as the old one, yet the signature is
             // still expected to change.
             t.firstPicture->setImage(UIImage::imageWithColor(UIColor::redColor(), {12, 12}));
         }},
        {"added subview",
         [](ViewLayerCacheTest& t) { t.cells[0]->addSubview(UIView::create(CGRectMake(0, 0, 4, 4))); }},
        {"selection mark", [](ViewLayerCacheTest& t) { t.cells[0]->setSelected(true); }},
        {"text field text", [](ViewLayerCacheTest& t) { t.field->setText("助学"); }},
        {"text field placeholder", [](ViewLayerCacheTest& t) { t.field->setPlaceholder("搜索项目"); }},
    };
    // For each case the tree is rebuilt, so only that case's change differs from the signature
    // taken before it.
    for (const auto& change : changes) {
        build();
        auto before = ViewContentSignature::of(*cells[0]);
        // Moving to a fractional y of 37.5 must leave the signature as it was, because a cell's
        // position does not count as its content.
        cells[0]->setFrame(CGRectMake(0, 37.5, 120, 50));
        EXPECT_TRUE(ViewContentSignature::of(*cells[0]) == before) << "moving the cell";
        // `before` was taken before the move. The only thing asked is that the content change now
        // makes the signature differ.
        change.apply(*this);
        EXPECT_FALSE(ViewContentSignature::of(*cells[0]) == before) << change.change;
    }
}

TEST_F(ViewLayerCacheTest, ScrolledCellsAreReusedAndChangedOnesRedrawnAsTheRendererDrawsThem) {
    for (double scale : {1.0, 2.0}) {
        build();
        expectSameAsRenderer(scale, "first frame");
        size_t drawn = cache->drawCount();
        // One cached picture is drawn per cell, two in all.
        EXPECT_EQ(drawn, 2u);

        // A scroll by a fraction of a pixel too: cells stay on whole pixels and are not drawn again.
        list->setBounds(CGRectMake(0, 12.3, 120, 140));
        expectSameAsRenderer(scale, "after scrolling");
        EXPECT_EQ(cache->drawCount(), drawn);
        // Both cells are reused as they are after the scroll.
        EXPECT_EQ(cache->reuseCount(), 2u);

        labels[1]->setText("第二行已更新");
        expectSameAsRenderer(scale, "after a cell changed");
        // Changing the second label's text changes only cells[1]'s signature, so exactly one more
        // draw is expected.
        EXPECT_EQ(cache->drawCount(), drawn + 1) << "only the changed cell is drawn again";

        // A cell no longer on screen gives its picture up.
        cells[0]->removeFromSuperview();
        // Only the cached frame is needed here. Its endFrame drops the removed cell's picture,
        // leaving one entry.
        drawWithCache(scale);
        EXPECT_EQ(cache->size(), 1u);
    }
}

// A cell scrolled wholly out of its clipping container (or placed beyond the screen) is not drawn and its
// picture is given up; scrolled back, it is drawn again.
TEST_F(ViewLayerCacheTest, CellsOutsideTheClipAreNeitherDrawnNorKept) {
    for (double scale : {1.0, 2.0}) {
        build();
        drawWithCache(scale);
        const size_t drawn = cache->drawCount();

        // The list's bounds now start at y 50, so its window shows content 50 to 190. The first
        // cell (0 to 50) lies wholly above it, and only the second is kept.
        list->setBounds(CGRectMake(0, 50, 120, 140));
        expectSameAsRenderer(scale, "the first cell scrolled out");
        EXPECT_EQ(cache->size(), 1u);
        // The second cell is reused, so no new draw happens.
        EXPECT_EQ(cache->drawCount(), drawn);

        // At y 400 the second cell is far below the list's 140-point window, so nothing is kept.
        cells[1]->setFrame(CGRectMake(0, 400, 120, 50));
        expectSameAsRenderer(scale, "the second cell below the screen");
        EXPECT_EQ(cache->size(), 0u);

        // Back at y 0, the first cell (0 to 50) shows again but the second is still at 400. One
        // entry is kept, and only the first cell is drawn anew.
        list->setBounds(CGRectMake(0, 0, 120, 140));
        expectSameAsRenderer(scale, "scrolled back");
        EXPECT_EQ(cache->size(), 1u);
        EXPECT_EQ(cache->drawCount(), drawn + 1) << "the first cell is drawn again";
    }
}

}  // namespace

// A spinner in a cell turns with the run loop's clock: each twelfth of a second its picture is another,
// a whole turn later the same again, and the cell's kept picture is drawn anew for each; stopped, it
// leaves nothing drawn.
TEST_F(ViewLayerCacheTest, AnAnimatingSpinnerTurnsWithTheClockThroughTheCellsPicture) {
    auto& loop = NSRunLoop::main();
    // The run loop's clock is switched to a virtual one, so advance() moves time exactly. The
    // clock is switched back at the end of the test.
    loop.useVirtualClock(100);
    // The picture taken before the spinner is added is the reference for the stopped state.
    const auto plain = drawWithCache(2);
    auto spinner = UIActivityIndicatorView::create(UIActivityIndicatorViewStyle::Gray);
    spinner->setFrame(CGRectMake(60, 12, 20, 20));
    cells[0]->addSubview(spinner);
    spinner->startAnimating();

    const auto first = drawWithCache(2);
    EXPECT_FALSE(first.argb == plain.argb) << "the spinner shows";
    const size_t drawn = cache->drawCount();
    // One twelfth of a second is one step of the spinner's turn.
    loop.advance(1.0 / 12);
    const auto next = drawWithCache(2);
    EXPECT_FALSE(next.argb == first.argb) << "its ticks stepped on";
    EXPECT_GT(cache->drawCount(), drawn) << "the cell was drawn again";
    expectSameAsRenderer(2, "a tick later");
    // 1/12 plus 11/12 adds up to one second, a whole turn. The picture must then equal `first`
    // exactly.
    loop.advance(11.0 / 12);
    EXPECT_TRUE(drawWithCache(2).argb == first.argb) << "a whole turn later";

    spinner->stopAnimating();
    EXPECT_TRUE(drawWithCache(2).argb == plain.argb) << "stopped";
    // Puts the real clock back for whatever runs after this test.
    loop.useRealClock();
}
