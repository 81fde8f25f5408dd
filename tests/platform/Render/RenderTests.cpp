/*
 * Draws view trees with renderView, renderViewToImage and renderViewToPNG and checks the pixels.
 * It covers where text lands, colour emoji, PNG files in straight colour, failed writes, corners,
 * clipping and alpha, image content modes, button states, table cell marks and a field scrolled
 * while editing. renderView gives pixels packed as RGBA in a uint32 with red in the top byte, so
 * 0xFF0000FF is opaque red. Images give per-channel arrays through rgbaAt.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "Render/ViewRenderer.h"
#include "Testing/TestHost.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITableViewCell.h"
#include "UIKit/UITextField.h"
#include "UIKit/UIWindow.h"
#include "support/TestHome.h"

namespace {
// The fixture's screen() is a 200 × 100 point white root, so any dark pixel must come from a
// subview, and at scale 2 it fills 400 × 200 pixels.
class RenderTest : public CarivoTestCase {
protected:
    std::shared_ptr<UIView> screen() {
        auto root = UIView::create(CGRectMake(0, 0, 200, 100));
        root->setBackgroundColor(UIColor::whiteColor());
        return root;
    }
};

// Dark means the three colour channels sum to under 384, a mean under 128; alpha is ignored.
bool isDark(uint32_t rgba) {
    int r = static_cast<int>(rgba >> 24), g = static_cast<int>((rgba >> 16) & 0xFF),
        b = static_cast<int>((rgba >> 8) & 0xFF);
    return r + g + b < 3 * 128;
}

// Dark pixels inside and outside a rectangle given in points.
std::pair<int, int> darkPixels(const RenderedPixels& pixels, CGRect rect, double scale) {
    int inside = 0, outside = 0;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            if (!isDark(pixels.at(x, y))) continue;
            // Tests each pixel's centre, mapped to points by dividing by the scale: at scale 2,
            // pixel (41, 61) is the point (20.75, 30.75).
            CGPoint point{(x + 0.5) / scale, (y + 0.5) / scale};
            (CGRectContainsPoint(rect, point) ? inside : outside)++;
        }
    }
    return {inside, outside};
}
}  // namespace

TEST_F(RenderTest, DrawsChineseLabelTextInsideTheLabel) {
    auto root = screen();
    auto label = UILabel::create(CGRectMake(20, 30, 150, 40));
    label->setText("爱心捐赠");
    label->setFont(UIFont::boldSystemFontOfSize(20));
    root->addSubview(label);

    std::string path = (std::filesystem::path(testHome()) / "label.png").string();
    ASSERT_TRUE(renderViewToPNG(*root, path));
    auto fromFile = UIImage::imageWithContentsOfFile(path);
    ASSERT_NE(fromFile, nullptr);
    // The PNG is written at scale 2: the 200 × 100 point root becomes 400 × 200 pixels.
    EXPECT_EQ(fromFile->pixelWidth(), 400);
    EXPECT_EQ(fromFile->pixelHeight(), 200);

    auto pixels = renderView(*root, 2);
    ASSERT_TRUE(pixels.has_value());
    auto [inside, outside] = darkPixels(*pixels, label->frame(), 2);
    EXPECT_GT(inside, 400);  // four bold 20-point characters at scale 2
    // No dark pixel outside the frame: the text is laid out and clipped within the label.
    EXPECT_EQ(outside, 0);

    label->setHidden(true);
    auto hidden = renderView(*root, 2);
    // Only the inside count is checked after hiding: the label's frame must then hold no ink.
    EXPECT_EQ(darkPixels(*hidden, label->frame(), 2).first, 0);
}

// Emoji come from the colour emoji font: the picture holds coloured pixels though the text is black.
TEST_F(RenderTest, DrawsEmojiInColour) {
    auto root = screen();
    auto label = UILabel::create(CGRectMake(20, 20, 160, 60));
    // One Chinese character followed by two emoji, drawn in black at 30 points.
    label->setText("\u7231\U0001F496\U0001F331");
    label->setFont(UIFont::systemFontOfSize(30));
    label->setTextColor(UIColor::blackColor());
    root->addSubview(label);

    std::string path = (std::filesystem::path(testHome()) / "emoji.png").string();
    ASSERT_TRUE(renderViewToPNG(*root, path));
    auto picture = UIImage::imageWithContentsOfFile(path);
    ASSERT_NE(picture, nullptr);
    // A pixel counts as coloured when its largest and smallest colour channels differ by more than
    // 80. Black text and a white background differ by 0, so only the emoji can supply such pixels.
    int coloured = 0;  // neither grey nor black: far from r = g = b
    for (int y = 0; y < picture->pixelHeight(); ++y) {
        for (int x = 0; x < picture->pixelWidth(); ++x) {
            auto rgba = picture->rgbaAt(x, y);
            if (std::max({rgba[0], rgba[1], rgba[2]}) - std::min({rgba[0], rgba[1], rgba[2]}) > 80) ++coloured;
        }
    }
    EXPECT_GT(coloured, 200);
}

namespace {
// Pixels of the file that differ from the drawn ones by more than rounding, in straight colour; -1 when
// the file holds no picture of the drawn size.
int pixelsDifferingFromFile(const UIView& root, const std::string& path) {
    auto fromFile = UIImage::imageWithContentsOfFile(path);
    auto drawn = renderViewToImage(root, 2);
    if (!fromFile || !drawn || fromFile->pixelWidth() != drawn->pixelWidth() ||
        fromFile->pixelHeight() != drawn->pixelHeight())
        return -1;
    int differing = 0;
    for (int y = 0; y < drawn->pixelHeight(); ++y) {
        for (int x = 0; x < drawn->pixelWidth(); ++x) {
            auto expected = drawn->rgbaAt(x, y);
            auto actual = fromFile->rgbaAt(x, y);
            for (int c = 0; c < 4; ++c) differing += std::abs(expected[c] - actual[c]) > 1;
        }
    }
    return differing;
}
}  // namespace

// The file holds the drawn pixels in straight (not premultiplied) colour, translucent ones included, and
// an opaque picture read back is the same as drawn.
TEST_F(RenderTest, PNGFileHoldsTheDrawnPixels) {
    // On the clear root the half-transparent red is stored as red 255 with alpha 128;
    // premultiplied storage would give red about 128. On white it blends to 255, 128, 128 with
    // alpha 255.
    for (bool opaque : {false, true}) {
        SCOPED_TRACE(opaque ? "opaque" : "translucent");
        auto root = UIView::create(CGRectMake(0, 0, 60, 40));
        root->setBackgroundColor(opaque ? UIColor::whiteColor() : UIColor::clearColor());
        auto translucent = UIView::create(CGRectMake(0, 0, 30, 40));
        translucent->setBackgroundColor(UIColor::create(1, 0, 0, 0.5));
        root->addSubview(translucent);
        auto label = UILabel::create(CGRectMake(30, 0, 30, 40));
        label->setBackgroundColor(UIColor::create(0.2, 0.4, 0.8));
        label->setText("字");
        root->addSubview(label);

        std::string path = (std::filesystem::path(testHome()) / "pixels.png").string();
        ASSERT_TRUE(renderViewToPNG(*root, path));
        EXPECT_EQ(pixelsDifferingFromFile(*root, path), 0);
        auto fromFile = UIImage::imageWithContentsOfFile(path);
        ASSERT_NE(fromFile, nullptr);
        // Pixel (10, 10) is point (5, 5), inside the translucent view's 30 × 40 points.
        auto red = fromFile->rgbaAt(10, 10);
        EXPECT_NEAR(red[0], 255, 1);
        EXPECT_NEAR(red[1], opaque ? 128 : 0, 1);
        EXPECT_NEAR(red[3], opaque ? 255 : 128, 1);
        // Pixel 119 is the last column at scale 2 (60 points make 120 pixels), under the label's
        // opaque blue background.
        EXPECT_EQ(fromFile->rgbaAt(119, 0)[3], 255);
    }
}

// Pictures written one after another: each has its own size and nothing of the one before.
TEST_F(RenderTest, PNGFilesWrittenInTurnAreEachTheirOwnPicture) {
    // Writing the large opaque picture, then the small clear one, then the large again shows that
    // neither size nor content carries over from one file to the next.
    auto large = UIView::create(CGRectMake(0, 0, 120, 90));
    large->setBackgroundColor(UIColor::blackColor());
    auto small = UIView::create(CGRectMake(0, 0, 50, 30));
    small->setBackgroundColor(UIColor::clearColor());
    auto dot = UIView::create(CGRectMake(40, 20, 10, 10));
    dot->setBackgroundColor(UIColor::blueColor());
    small->addSubview(dot);

    const auto folder = std::filesystem::path(testHome());
    ASSERT_TRUE(renderViewToPNG(*large, (folder / "large.png").string()));
    ASSERT_TRUE(renderViewToPNG(*small, (folder / "small.png").string()));
    ASSERT_TRUE(renderViewToPNG(*large, (folder / "large-again.png").string()));
    EXPECT_EQ(pixelsDifferingFromFile(*small, (folder / "small.png").string()), 0);
    EXPECT_EQ(pixelsDifferingFromFile(*large, (folder / "large-again.png").string()), 0);
    auto smallFile = UIImage::imageWithContentsOfFile((folder / "small.png").string());
    ASSERT_NE(smallFile, nullptr);
    // The small picture's corner is clear. Alpha 0 there shows none of the black large picture
    // written just before leaked in.
    EXPECT_EQ(smallFile->rgbaAt(0, 0)[3], 0);
}

// Nothing to draw or nowhere to write: false, and an earlier picture at the path stays as it was.
TEST_F(RenderTest, PNGWriteThatCannotHappenReportsFailure) {
    auto root = screen();
    const auto folder = std::filesystem::path(testHome());
    // The write into a folder that does not exist fails, and the folder is not created.
    EXPECT_FALSE(renderViewToPNG(*root, (folder / "missing" / "screen.png").string()));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));

    const std::string path = (folder / "screen.png").string();
    ASSERT_TRUE(renderViewToPNG(*root, path));
    const auto size = std::filesystem::file_size(path);
    // A zero-width view has nothing to draw. The earlier file at the path keeps its size, and no
    // file at the path plus ".tmp" is left behind.
    EXPECT_FALSE(renderViewToPNG(*UIView::create(CGRectMake(0, 0, 0, 40)), path));
    EXPECT_EQ(std::filesystem::file_size(path), size);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(RenderTest, AlignmentMovesTheText) {
    auto root = screen();
    auto label = UILabel::create(CGRectMake(0, 0, 200, 100));
    label->setText("中");
    label->setTextColor(UIColor::blackColor());
    root->addSubview(label);
    auto leftHalf = CGRectMake(0, 0, 100, 100);
    // With the default alignment the single glyph lies wholly in the left half; right alignment
    // must leave that half without ink.
    EXPECT_EQ(darkPixels(*renderView(*root, 1), leftHalf, 1).second, 0);
    label->setTextAlignment(NSTextAlignment::Right);
    EXPECT_EQ(darkPixels(*renderView(*root, 1), leftHalf, 1).first, 0);
}

TEST_F(RenderTest, BackgroundsCornersClippingAndOrder) {
    auto root = screen();
    auto box = UIView::create(CGRectMake(10, 10, 80, 80));
    box->setBackgroundColor(UIColor::redColor());
    box->setCornerRadius(20);
    box->setClipsToBounds(true);
    auto overflow = UIView::create(CGRectMake(60, 60, 60, 60));  // clipped at the box's edge
    overflow->setBackgroundColor(UIColor::blueColor());
    box->addSubview(overflow);
    root->addSubview(box);
    auto faded = UIView::create(CGRectMake(150, 10, 40, 40));
    faded->setBackgroundColor(UIColor::blackColor());
    faded->setAlpha(0.5);
    root->addSubview(faded);

    auto pixels = renderView(*root, 1);
    ASSERT_TRUE(pixels.has_value());
    EXPECT_EQ(pixels->at(50, 50), 0xFF0000FFu);  // red inside
    // Pixel (11, 11) is one point inside the box's corner, within the 20-point rounding, so the
    // white root shows.
    EXPECT_EQ(pixels->at(11, 11), 0xFFFFFFFFu);  // the rounded corner shows the white root
    // The overflow view sits at box-relative 60, 60, that is root 70 to 130; pixel (80, 80) lies
    // in it and in the box.
    EXPECT_EQ(pixels->at(80, 80), 0x0000FFFFu);  // the subview on top
    // Pixel (95, 95) lies inside the overflow's frame but outside the box, which ends at 90, so
    // clipping leaves the root white.
    EXPECT_EQ(pixels->at(95, 95), 0xFFFFFFFFu);  // outside the clip
    // Black at alpha 0.5 over white gives about 255 × 0.5 ≈ 128 in each colour channel; only red
    // is checked.
    uint32_t grey = pixels->at(170, 30);
    EXPECT_NEAR(static_cast<int>(grey >> 24), 128, 2);
}

TEST_F(RenderTest, ImagesFollowTheContentModeAndButtonsDrawTitles) {
    auto root = screen();
    auto imageView = UIImageView::create(CGRectMake(0, 0, 100, 100));
    imageView->setImage(UIImage::imageWithColor(UIColor::blueColor(), {50, 10}));
    // A 50 × 10 image fitted into 100 × 100 scales by 2 to 100 × 20 and sits between y 40 and 60,
    // so (50, 50) is blue and (50, 35) is white.
    imageView->setContentMode(UIViewContentMode::ScaleAspectFit);  // 100 × 20, centred
    root->addSubview(imageView);
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(100, 0, 100, 50));
    button->setBackgroundImage(UIImage::imageWithColor(UIColor::greenColor()), UIControlStateNormal);
    button->setTitle("捐", UIControlStateNormal);
    button->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
    root->addSubview(button);
    auto field = UITextField::create(CGRectMake(100, 50, 100, 50));
    field->setPlaceholder("请输入");
    root->addSubview(field);
    root->layoutIfNeeded();

    auto pixels = renderView(*root, 1);
    ASSERT_TRUE(pixels.has_value());
    EXPECT_EQ(pixels->at(50, 50), 0x0000FFFFu);
    EXPECT_EQ(pixels->at(50, 35), 0xFFFFFFFFu);
    EXPECT_EQ(pixels->at(102, 2), 0x00FF00FFu);
    EXPECT_GT(darkPixels(*pixels, button->frame(), 1).first, 20);
    // The placeholder is drawn in light grey: neither white nor dark.
    int grey = 0;
    // Scans the field's frame, points 100 to 200 across and 50 to 100 down, at scale 1.
    for (int y = 50; y < 100; ++y) {
        for (int x = 100; x < 200; ++x) {
            uint32_t p = pixels->at(x, y);
            if (p != 0xFFFFFFFFu && !isDark(p)) ++grey;
        }
    }
    EXPECT_GT(grey, 20);
    field->setText("x");
    // A view created without a frame has no area, so nothing is rendered.
    EXPECT_FALSE(renderView(*UIView::create(), 2).has_value());  // nothing to draw
}

TEST_F(RenderTest, ADisabledButtonDrawsItsDisabledTitleColourAndItsImageDimmed) {
    auto root = screen();
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(0, 0, 200, 100));
    button->setImage(UIImage::imageWithColor(UIColor::blueColor(), {40, 40}), UIControlStateNormal);
    button->setTitle("关注关注", UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(30));
    button->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
    root->addSubview(button);
    // The image's middle, and how many title pixels are of each look.
    struct Look {
        uint32_t image;
        int dark, grey, red;
    };
    const auto draw = [&] {
        root->layoutIfNeeded();
        auto pixels = renderView(*root, 1).value();
        const CGRect image = button->imageView()->frame(), title = button->titleLabel()->frame();
        // The image view's centre pixel, read in root coordinates; the button's frame starts at
        // the root's origin.
        Look look{pixels.at(static_cast<int>(CGRectGetMidX(image)), static_cast<int>(CGRectGetMidY(image))), 0, 0, 0};
        for (int y = static_cast<int>(title.origin.y); y < static_cast<int>(CGRectGetMaxY(title)); ++y) {
            for (int x = static_cast<int>(title.origin.x); x < static_cast<int>(CGRectGetMaxX(title)); ++x) {
                const uint32_t p = pixels.at(x, y);
                const int r = static_cast<int>(p >> 24), g = static_cast<int>(p >> 16 & 0xFF);
                if (isDark(p)) ++look.dark;
                // Grey means equal red and green between 150 and 200, a mid-light grey, distinct
                // from the dark enabled title.
                if (r == g && r > 150 && r < 200) ++look.grey;
                if (r > 200 && g < 50) ++look.red;
            }
        }
        return look;
    };

    Look enabled = draw();
    EXPECT_EQ(enabled.image, 0x0000FFFFu);
    EXPECT_GT(enabled.dark, 50);

    button->setEnabled(false);
    Look disabled = draw();
    EXPECT_EQ(disabled.image >> 8 & 0xFF, 0xFFu) << "still blue";
    // Blue at alpha a over white keeps blue at 255 and raises red to 255 × (1 − a).
    EXPECT_NEAR(static_cast<int>(disabled.image >> 24), 255 * (1 - UIButton::kDimmedImageAlpha), 2)
        << "dimmed: the white under it shows through";
    EXPECT_EQ(disabled.dark, 0);
    EXPECT_GT(disabled.grey, 50) << "the title in grey";

    button->setTitleColor(UIColor::redColor(), UIControlStateDisabled);
    EXPECT_GT(draw().red, 50) << "the title colour set for the disabled state";
    // With dimming off, the disabled button's image is drawn at full blue again.
    button->setAdjustsImageWhenDisabled(false);
    EXPECT_EQ(draw().image, 0x0000FFFFu);
}

TEST_F(RenderTest, RowsOfATableEditingWithMultipleSelectionShowTheirSelectionMark) {
    auto root = screen();
    auto cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, "row");
    cell->setFrame(CGRectMake(0, 20, 200, 60));
    cell->setTintColor(UIColor::redColor());
    root->addSubview(cell);
    const auto render = [&] {
        cell->layoutIfNeeded();
        return renderView(*root, 1).value();
    };
    // cx = 19 + 2 = 21 and cy = 50, the middle of the 60-point row at y 20. cx + 10 samples the
    // ring's edge; (cx, cy + 6) samples its inside.
    const int cx = static_cast<int>(38 / 2 + 2), cy = 20 + 30;
    // Grey here means red between 0x80 and 0xF8 with blue within 0x10 of it: neither white nor the
    // red tint.
    const auto isGrey = [](uint32_t rgba) {
        int r = static_cast<int>(rgba >> 24), b = static_cast<int>((rgba >> 8) & 0xFF);
        return r < 0xF8 && r > 0x80 && std::abs(r - b) < 0x10;
    };

    cell->setEditing(true);
    // Editing alone shows no mark; the selection control must also be turned on.
    EXPECT_EQ(render().at(cx, cy + 6), 0xFFFFFFFFu) << "no mark without the table's multiple selection";

    cell->setShowsSelectionControl(true);
    auto unselected = render();
    EXPECT_TRUE(isGrey(unselected.at(cx + 10, cy))) << std::hex << unselected.at(cx + 10, cy);
    EXPECT_EQ(unselected.at(cx, cy + 6), 0xFFFFFFFFu) << "an empty ring";

    cell->setSelected(true);
    EXPECT_EQ(render().at(cx, cy + 6), 0xFF0000FFu) << "a disc of the tint colour";

    cell->setEditing(false);
    EXPECT_EQ(render().at(cx, cy + 6), 0xFFFFFFFFu) << "no mark outside editing";
}

TEST_F(RenderTest, CellsDrawTheMarkOfTheirAccessoryTypeAtTheTrailingEdge) {
    auto root = screen();
    auto cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, "row");
    cell->setFrame(CGRectMake(0, 20, 200, 44));
    cell->setTintColor(UIColor::redColor());
    root->addSubview(cell);
    // Pixels of the accessory area (the trailing 33 points of the row) that are not white, and the
    // reddest of them.
    struct Marks {
        int count = 0;
        bool red = false;
        bool grey = false;
    };
    // Scans the scale-2 pixels of the row's 44 points (y 40 to 128) and of the trailing 33 points
    // (x from 334 to 400).
    const auto marks = [&] {
        cell->layoutIfNeeded();
        auto pixels = renderView(*root, 2).value();
        Marks found;
        for (int y = 40; y < 128; ++y) {
            for (int x = 2 * (200 - 33); x < 400; ++x) {
                uint32_t rgba = pixels.at(x, y);
                if (rgba == 0xFFFFFFFFu) continue;
                ++found.count;
                int r = static_cast<int>(rgba >> 24), g = static_cast<int>((rgba >> 16) & 0xFF);
                int b = static_cast<int>((rgba >> 8) & 0xFF);
                if (r > 0xC0 && g < 0x60 && b < 0x60) found.red = true;
                if (r < 0xE0 && std::abs(r - g) < 0x10 && std::abs(r - b) < 0x14) found.grey = true;
            }
        }
        return found;
    };

    EXPECT_EQ(marks().count, 0) << "no accessory";
    cell->setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
    Marks chevron = marks();
    EXPECT_GT(chevron.count, 20);
    EXPECT_TRUE(chevron.grey);
    EXPECT_FALSE(chevron.red);
    const CGRect mark = cell->accessoryMarkRect();
    // The mark's frame, in the cell's coordinates, ends 15 points before the trailing edge and is
    // centred at half the 44-point height.
    EXPECT_NEAR(CGRectGetMaxX(mark), 200 - 15, 0.01);
    EXPECT_NEAR(CGRectGetMidY(mark), 22, 0.01);

    cell->setAccessoryType(UITableViewCellAccessoryType::Checkmark);
    EXPECT_TRUE(marks().red) << "a checkmark of the tint colour";
    cell->setEditing(true);
    EXPECT_EQ(marks().count, 0) << "no accessory while editing";
    cell->setEditing(false);
    cell->setAccessoryView(UIView::create(CGRectMake(0, 0, 10, 10)));
    // A 10 × 10 view with no background draws nothing, so a count of 0 shows the checkmark itself
    // is gone.
    EXPECT_EQ(marks().count, 0) << "an accessory view replaces the mark";
}

TEST_F(RenderTest, AFieldBeingEditedShowsTheEndOfATextLongerThanItself) {
    TestHost host;
    // The field is put in a key window before becomeFirstResponder is called on it.
    auto window = host.makeKeyWindow();
    auto field = UITextField::create(CGRectMake(0, 0, 150, 40));
    field->setBackgroundColor(UIColor::whiteColor());
    window->addSubview(field);
    // Light dots first, heavy letters at the end: the dark ink in the field's right half tells which end shows.
    field->setText(std::string(40, '.') + "WWWWWW");
    const auto inkAtTheRight = [&] {
        field->layoutIfNeeded();
        return darkPixels(renderView(*field, 2).value(), CGRectMake(75, 0, 75, 40), 2).first;
    };

    // Ink in the right half before editing, when the text is shown from its start.
    const int start = inkAtTheRight();
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_GT(field->editingTextScroll(), 0);
    const int end = inkAtTheRight();
    // At least four times the idle ink plus 40 pixels: the heavy W letters must then be what the
    // right half shows.
    EXPECT_GT(end, 4 * start + 40) << "the end of the text is shown while editing";
    field->resignFirstResponder();
    EXPECT_EQ(inkAtTheRight(), start) << "the start once editing ends";

    field->becomeFirstResponder();
    // Text that fits the field resets the editing scroll to zero even while the field stays first
    // responder.
    field->setText("WW");
    EXPECT_EQ(field->editingTextScroll(), 0) << "a text that fits stays where it is";
}
