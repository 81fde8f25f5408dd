/*
 * Checks the Layout helpers and LayoutResolver against frames worked out by hand. Each test builds
 * views under a container, adds constraints, runs a layout pass and compares the resulting frames,
 * content sizes or fitting sizes. LayoutTest supplies a 320×480 container and child(), which adds
 * a subview with a throwaway frame. Later tests cover the top layout guide inside a navigation
 * controller, scroll view content sizes, fitting a cell whose labels wrap under a fixed text
 * measurer, and death tests for cyclic or non-finite constraints.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "UIKit/FixedTextMeasurer.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/LayoutResolver.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIFont.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UIScrollView.h"
#include "UIKit/UITableViewCell.h"
#include "UIKit/UIView.h"

namespace {

class LayoutTest : public ::testing::Test {
protected:
    std::shared_ptr<UIView> container = UIView::create(CGRectMake(0, 0, 320, 480));

    std::shared_ptr<UIView> child() {
        // A non-zero starting frame: an expected frame can only match if layout replaced it.
        auto view = UIView::create(CGRectMake(1, 2, 3, 4));
        container->addSubview(view);
        return view;
    }
    void layout() { container->layoutIfNeeded(); }
};

TEST_F(LayoutTest, PinsEdgesToSuperviewWithInsetsMeasuredInwards) {
    auto all = child();
    // Insets are (top, left, bottom, right): x = 20, y = 10, width 320 − 20 − 40 = 260, height 480
    // − 10 − 30 = 440.
    Layout::pinEdgesToSuperview(all, UIEdgeInsetsMake(10, 20, 30, 40));
    auto allButBottom = child();
    // The trailing argument names the edge left unpinned; height then comes from setDimension and
    // width is 320 − 5 − 5 = 310.
    Layout::pinEdgesToSuperview(allButBottom, UIEdgeInsetsMake(5, 5, 5, 5), LayoutEdge::Bottom);
    Layout::setDimension(allButBottom, LayoutDimension::Height, 44);
    layout();
    EXPECT_EQ(all->frame(), CGRectMake(20, 10, 260, 440));
    EXPECT_EQ(allButBottom->frame(), CGRectMake(5, 5, 310, 44));
    // Pinning switches off translating the autoresizing mask, so the view is placed by constraints
    // alone.
    EXPECT_FALSE(all->translatesAutoresizingMaskIntoConstraints());
}

TEST_F(LayoutTest, PinsToAnotherViewsEdgeWithOffsetInAnyDeclarationOrder) {
    auto below = child();
    auto bar = child();
    // The dependent view is declared first: the resolver orders the work itself.
    Layout::pinEdge(below, LayoutEdge::Top, LayoutEdge::Bottom, bar, 12);
    Layout::pinEdgeToSuperview(below, LayoutEdge::Leading);
    Layout::pinEdgeToSuperview(below, LayoutEdge::Trailing);
    Layout::pinEdgeToSuperview(below, LayoutEdge::Bottom, 49);
    Layout::pinEdgeToSuperview(bar, LayoutEdge::Top, 20);
    Layout::pinEdgeToSuperview(bar, LayoutEdge::Leading, 8);
    Layout::pinEdgeToSuperview(bar, LayoutEdge::Trailing, 8);
    Layout::setDimension(bar, LayoutDimension::Height, 40);
    layout();
    // The bar's bottom is 20 + 40 = 60, so `below` starts at 60 + 12 = 72 and its height is 480 −
    // 49 − 72 = 359.
    EXPECT_EQ(bar->frame(), CGRectMake(8, 20, 304, 40));
    EXPECT_EQ(below->frame(), CGRectMake(0, 72, 320, 480 - 49 - 72));
}

TEST_F(LayoutTest, FixedSizesCentringAndMatchedDimensions) {
    auto centred = child();
    Layout::setDimensions(centred, CGSizeMake(100, 50));
    Layout::centerInSuperview(centred);
    auto half = child();
    // Width is 0.5 × 320 = 160; height below is 50 × 1 + 10 = 60.
    Layout::matchDimension(half, LayoutDimension::Width, LayoutDimension::Width, container, 0.5);
    Layout::matchDimension(half, LayoutDimension::Height, LayoutDimension::Height, centred, 1, 10);
    // The centre x is the centred view's 160 plus 5, so x = 165 − 160 / 2 = 85; the top is the
    // centred view's bottom, 215 + 50 = 265.
    Layout::alignAxis(half, LayoutAxis::CenterX, centred, 5);
    Layout::pinEdge(half, LayoutEdge::Top, LayoutEdge::Bottom, centred);
    layout();
    // Centring gives ((320 − 100) / 2, (480 − 50) / 2) = (110, 215).
    EXPECT_EQ(centred->frame(), CGRectMake(110, 215, 100, 50));
    EXPECT_EQ(half->frame(), CGRectMake(85, 265, 160, 60));
}

TEST_F(LayoutTest, RelationsClampSizesAndPositions) {
    auto atLeast = child();
    Layout::pinEdgeToSuperview(atLeast, LayoutEdge::Top);
    Layout::pinEdgeToSuperview(atLeast, LayoutEdge::Leading);
    Layout::setDimension(atLeast, LayoutDimension::Height, 10);
    Layout::setDimension(atLeast, LayoutDimension::Width, 30);
    // Together with the equal-to-30 width, the expected width of 100 shows the at-least relation
    // wins over the equality.
    Layout::setDimension(atLeast, LayoutDimension::Width, 100, NSLayoutRelation::GreaterThanOrEqual);
    auto inside = child();
    Layout::setDimensions(inside, CGSizeMake(50, 50));
    Layout::pinEdgeToSuperview(inside, LayoutEdge::Top, 100);
    Layout::pinEdge(inside, LayoutEdge::Leading, LayoutEdge::Trailing, atLeast, 250);
    // The at-least inset puts the largest allowed x at 320 − 10 − 50 = 260.
    Layout::pinEdgeToSuperview(inside, LayoutEdge::Trailing, 10, NSLayoutRelation::GreaterThanOrEqual);
    layout();
    EXPECT_EQ(atLeast->frame(), CGRectMake(0, 0, 100, 10));
    // 100 + 250 would put it past the right inset of 10: it is held 10 points inside.
    EXPECT_EQ(inside->frame(), CGRectMake(260, 100, 50, 50));
}

TEST_F(LayoutTest, EqualWidthRowFillsTheInsetRectangle) {
    std::vector<std::shared_ptr<UIView>> buttons{child(), child(), child()};
    // Ten points of spacing between the views, plus the insets around the row.
    Layout::distributeEqualWidths(buttons, 10, UIEdgeInsetsMake(5, 10, 5, 10));
    layout();
    // Two gaps of 10 and side insets of 10 leave 320 − 20 − 20 = 280, so each width is 280 / 3 ≈
    // 93.33; height is 480 − 5 − 5 = 470.
    double width = (320 - 20 - 20) / 3.0;
    for (size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(buttons[i]->frame().origin.x, 10 + static_cast<double>(i) * (width + 10));
        EXPECT_DOUBLE_EQ(buttons[i]->frame().size.width, width);
        EXPECT_DOUBLE_EQ(buttons[i]->frame().origin.y, 5);
        EXPECT_DOUBLE_EQ(buttons[i]->frame().size.height, 470);
    }
}

TEST_F(LayoutTest, ChangingOrRemovingConstraintsTakesEffectInTheNextPass) {
    auto view = child();
    // pinEdgeToSuperview returns the constraint, so its constant can be changed and it can be
    // removed later.
    auto top = Layout::pinEdgeToSuperview(view, LayoutEdge::Top, 10);
    Layout::setDimensions(view, CGSizeMake(20, 20));
    layout();
    EXPECT_EQ(view->frame().origin.y, 10);
    top->setConstant(30);
    layout();
    EXPECT_EQ(view->frame().origin.y, 30);
    top->autoRemove();
    Layout::pinEdgeToSuperview(view, LayoutEdge::Bottom, 0);
    layout();
    // With the top removed, the bottom pin sets y = 480 − 20 = 460.
    EXPECT_EQ(view->frame().origin.y, 460);
    // The removed top pin is not among the three counted.
    EXPECT_EQ(Layout::constraintsOf(*view).size(), 3u);
}

TEST_F(LayoutTest, AConstraintHeldByTheSuperviewMovesItsSubviewWhenItsConstantChanges) {
    auto bar = child();
    Layout::pinEdgeToSuperview(bar, LayoutEdge::Leading);
    Layout::setDimensions(bar, CGSizeMake(320, 44));
    // container.bottom = bar.bottom + constant
    auto bottom = NSLayoutConstraint::constraintWithItem(container, NSLayoutAttribute::Bottom, NSLayoutRelation::Equal,
                                                         bar, NSLayoutAttribute::Bottom, 1, -44);
    bottom->setActive(true);
    layout();
    // The relation reads bar.bottom = container.bottom + 44 = 524, so y = 524 − 44 = 480; with a
    // constant of 0 the bar ends at 480 and y = 436.
    EXPECT_EQ(bar->frame().origin.y, 480);
    bottom->setConstant(0);
    layout();
    EXPECT_EQ(bar->frame().origin.y, 436);
}

TEST_F(LayoutTest, ViewsThatTranslateTheirMaskAreLeftAlone) {
    auto manual = child();
    // Setting the frame directly leaves this view translating its mask, so layout keeps its frame,
    // and `pinned` sits at 7 + 7 + 1 = 15.
    manual->setFrame(CGRectMake(7, 7, 7, 7));
    auto pinned = child();
    Layout::pinEdge(pinned, LayoutEdge::Top, LayoutEdge::Bottom, manual, 1);
    Layout::pinEdgeToSuperview(pinned, LayoutEdge::Leading);
    Layout::setDimensions(pinned, CGSizeMake(5, 5));
    layout();
    EXPECT_EQ(manual->frame(), CGRectMake(7, 7, 7, 7));
    EXPECT_EQ(pinned->frame(), CGRectMake(0, 15, 5, 5));
}

TEST(LayoutGuideTest, TopLayoutGuideIs64InsideANavigationControllerAnd0BelowTheBar) {
    auto screen = std::make_shared<UIViewController>();
    auto navigation = UINavigationController::initWithRootViewController(screen);
    navigation->view()->setFrame(CGRectMake(0, 0, 320, 568));
    auto bar = UIView::create();
    screen->view()->addSubview(bar);
    Layout::pinTopToLayoutGuide(bar, screen);
    Layout::pinEdgeToSuperview(bar, LayoutEdge::Leading);
    Layout::pinEdgeToSuperview(bar, LayoutEdge::Trailing);
    Layout::setDimension(bar, LayoutDimension::Height, 40);
    navigation->view()->layoutIfNeeded();
    EXPECT_EQ(screen->view()->frame(), CGRectMake(0, 0, 320, 568));
    // The screen's view extends under the bars, so the guide sits 64 points down from its top.
    EXPECT_EQ(bar->frame(), CGRectMake(0, 64, 320, 40));

    screen->setEdgesForExtendedLayout(UIRectEdgeNone);
    // Both views are marked: the navigation view's pass places the screen's view, and the screen's
    // view's pass places the bar against the guide.
    navigation->view()->setNeedsLayout();
    screen->view()->setNeedsLayout();
    navigation->view()->layoutIfNeeded();
    // Without extended edges the screen's view starts below the bars, 568 − 64 = 504 tall, and the
    // guide falls to 0.
    EXPECT_EQ(screen->view()->frame(), CGRectMake(0, 64, 320, 504));
    EXPECT_EQ(bar->frame(), CGRectMake(0, 0, 320, 40));
}

TEST(ScrollContentTest, ContentSizeFollowsTheContentsConstraints) {
    auto scrollView = std::make_shared<UIScrollView>(CGRectMake(0, 0, 320, 480));
    auto content = UIView::create();
    scrollView->addSubview(content);
    Layout::pinEdgesToSuperview(content);
    // Matching the scroll view's width fixes the content at 320 wide; its edges alone would not,
    // since they bound the scrollable area.
    Layout::matchDimension(content, LayoutDimension::Width, LayoutDimension::Width, scrollView);
    auto first = UIView::create();
    auto second = UIView::create();
    content->addSubview(first);
    content->addSubview(second);
    Layout::pinEdgesToSuperview(first, UIEdgeInsetsMake(10, 0, 0, 0), LayoutEdge::Bottom);
    Layout::setDimension(first, LayoutDimension::Height, 100);
    Layout::pinEdge(second, LayoutEdge::Top, LayoutEdge::Bottom, first, 20);
    Layout::pinEdgesToSuperview(second, UIEdgeInsetsMake(0, 0, 15, 0), LayoutEdge::Top);
    Layout::setDimension(second, LayoutDimension::Height, 700);
    // The content view's own height comes from its subviews: give it through the fitting size.
    double fitted = LayoutResolver::systemLayoutSizeFittingSize(*content, CGSizeMake(320, 0)).height;
    // 10 + 100 + 20 + 700 + 15 = 845.
    EXPECT_EQ(fitted, 10 + 100 + 20 + 700 + 15);
    Layout::setDimension(content, LayoutDimension::Height, fitted);
    scrollView->layoutIfNeeded();
    EXPECT_EQ(content->frame(), CGRectMake(0, 0, 320, 845));
    EXPECT_EQ(scrollView->contentSize(), CGSizeMake(320, 845));
    // The second view starts at 10 + 100 + 20 = 130.
    EXPECT_EQ(second->frame(), CGRectMake(0, 130, 320, 700));
}

TEST(ScrollContentTest, ViewsPinnedToTheFarEdgesLayOutAgainstTheContentArea) {
    // A form row: the button is pinned to the scroll view's trailing edge and is added before the row
    // whose margins and width define the content's width.
    auto scrollView = std::make_shared<UIScrollView>(CGRectMake(0, 0, 320, 480));
    auto button = UIView::create();
    auto field = UIView::create();
    auto row = UIView::create();
    auto footer = UIView::create();
    for (const auto& view : {button, field, row, footer}) scrollView->addSubview(view);
    // The trailing edge is measured against the content width, which the row sets at 20 + 280 + 20
    // = 320, so x = 320 − 20 − 85 = 215.
    Layout::pinEdgeToSuperview(button, LayoutEdge::Trailing, 20);
    Layout::pinEdgeToSuperview(button, LayoutEdge::Top, 70);
    Layout::setDimensions(button, CGSizeMake(85, 35));
    Layout::pinEdge(field, LayoutEdge::Leading, LayoutEdge::Leading, row);
    Layout::pinEdge(field, LayoutEdge::Trailing, LayoutEdge::Leading, button, 5);
    Layout::pinEdge(field, LayoutEdge::Top, LayoutEdge::Top, button);
    Layout::setDimension(field, LayoutDimension::Height, 35);
    Layout::pinEdgesToSuperview(row, UIEdgeInsetsMake(20, 20, 0, 20), LayoutEdge::Bottom);
    Layout::setDimensions(row, CGSizeMake(280, 35));
    // A view pinned to the bottom only sits against the content's bottom that the row above defines.
    Layout::pinEdge(footer, LayoutEdge::Top, LayoutEdge::Bottom, button, 15);
    Layout::setDimension(footer, LayoutDimension::Height, 35);
    // The footer starts at the button's bottom 105 + 15 = 120, so the content's bottom is 120 + 35
    // + 30 = 185.
    Layout::pinEdgesToSuperview(footer, UIEdgeInsetsMake(0, 20, 30, 20), LayoutEdge::Top);
    auto badge = UIView::create();
    scrollView->addSubview(badge);
    // The badge's bottom is 10 above the content's bottom of 185, so y = 185 − 10 − 10 = 165.
    Layout::pinEdgeToSuperview(badge, LayoutEdge::Bottom, 10);
    Layout::pinEdgeToSuperview(badge, LayoutEdge::Leading, 0);
    Layout::setDimensions(badge, CGSizeMake(10, 10));
    scrollView->layoutIfNeeded();

    EXPECT_EQ(row->frame(), CGRectMake(20, 20, 280, 35));
    EXPECT_EQ(button->frame(), CGRectMake(215, 70, 85, 35));
    EXPECT_EQ(field->frame(), CGRectMake(20, 70, 200, 35));  // reaching 5 points under the button
    EXPECT_EQ(footer->frame(), CGRectMake(20, 120, 280, 35));
    EXPECT_EQ(badge->frame(), CGRectMake(0, 165, 10, 10));
    EXPECT_EQ(scrollView->contentSize(), CGSizeMake(320, 185));
}

TEST(CellFittingTest, CompressedHeightStacksPinnedLabelsByTheirWrappedHeights) {
    // The fixed measurer makes text sizes predictable; it is cleared at the end so later tests do
    // not inherit it.
    TextMeasurer::setShared(std::make_shared<FixedTextMeasurer>());
    auto cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, "cell");
    cell->setFrame(CGRectMake(0, 0, 120, 44));
    cell->layoutIfNeeded();
    auto content = cell->contentView();
    auto title = UILabel::create();
    title->setFont(UIFont::systemFontOfSize(10));
    title->setNumberOfLines(0);
    title->setText(std::string(30, 'a'));  // 150 points: two lines at 100
    auto detail = UILabel::create();
    detail->setFont(UIFont::systemFontOfSize(10));
    detail->setText("one line");
    content->addSubview(title);
    content->addSubview(detail);
    // Side insets of 10 leave 120 − 20 = 100 points per line, which is why the 150-point title
    // wraps.
    Layout::pinEdgesToSuperview(title, UIEdgeInsetsMake(8, 10, 0, 10), LayoutEdge::Bottom);
    Layout::pinEdge(detail, LayoutEdge::Top, LayoutEdge::Bottom, title, 4);
    Layout::pinEdgesToSuperview(detail, UIEdgeInsetsMake(0, 10, 8, 10), LayoutEdge::Top);

    CGSize size = LayoutResolver::systemLayoutSizeFittingSize(*content, UILayoutFittingCompressedSize);
    EXPECT_EQ(size.width, 120);
    // With 12 points per line, that is 8 + two lines of 12 + 4 + one line of 12 + 8 = 56.
    EXPECT_DOUBLE_EQ(size.height, 8 + 24 + 4 + 12 + 8);
    // Fitting leaves the frames alone.
    EXPECT_EQ(title->frame(), CGRectZero);
    TextMeasurer::setShared(nullptr);
}

}  // namespace

namespace {
TEST(LayoutFailureTest, AConstraintCycleFailsLoudly) {
    // The statement runs in a child process, which must die with a message containing "cannot
    // resolve"; here each view's top depends on the other's bottom.
    EXPECT_DEATH(
        {
            auto container = UIView::create(CGRectMake(0, 0, 100, 100));
            auto a = UIView::create();
            auto b = UIView::create();
            container->addSubview(a);
            container->addSubview(b);
            Layout::pinEdge(a, LayoutEdge::Top, LayoutEdge::Bottom, b);
            Layout::pinEdge(b, LayoutEdge::Top, LayoutEdge::Bottom, a);
            container->layoutIfNeeded();
        },
        "cannot resolve");
}

// A ratio taken from a picture without a width, or a constant computed from nothing: the resolver
// refuses to hand out a frame no one can draw.
TEST(LayoutFailureTest, AConstraintGivingNoFiniteFrameFailsLoudly) {
    struct Case {
        const char* label;
        double multiplier;
        double constant;
    };
    for (const Case& c :
         {Case{"infinite ratio", std::numeric_limits<double>::infinity(), 0}, Case{"NaN constant", 1, std::nan("")}}) {
        SCOPED_TRACE(c.label);
        // With the top and sides pinned, the width is 100, so the height is either ∞ × 100 or a
        // NaN; the process must die rather than produce such a frame.
        EXPECT_DEATH(
            {
                auto container = UIView::create(CGRectMake(0, 0, 100, 100));
                auto picture = UIView::create();
                container->addSubview(picture);
                Layout::pinEdgesToSuperview(picture, UIEdgeInsetsZero, LayoutEdge::Bottom);
                NSLayoutConstraint::constraintWithItem(picture, NSLayoutAttribute::Height, NSLayoutRelation::Equal,
                                                       picture, NSLayoutAttribute::Width, c.multiplier, c.constant)
                    ->setActive(true);
                container->layoutIfNeeded();
            },
            "no finite position or size");
    }
}
}  // namespace
