/*
 * Exercises the view layer: rectangle helpers, how frame, centre, bounds and transform relate,
 * point conversion through a hierarchy, subview order and ownership, tag lookup, hit testing,
 * autoresizing, layout passes, move notifications, per-window first responders, tap recognizers
 * and animations. Each helper view in the anonymous namespace overrides one hook (pointInside or
 * layoutSubviews), so a test can steer the framework or watch it. Tests that need the application
 * or the main run loop use the ViewWindowTest fixture, which resets the application before and
 * after each test. The animation tests advance the main run loop's clock by hand, so completions
 * fire at known times.
 */
#include <gtest/gtest.h>

#include "Foundation/NSRunLoop.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIColor.h"
#include "UIKit/UITapGestureRecognizer.h"
#include "UIKit/UIView.h"
#include "UIKit/UIWindow.h"
#include "support/TestHome.h"

namespace {
// A view whose touch area is grown by a margin on every side, like the app's touch-edge buttons.
class GrownTouchView : public UIView {
public:
    using UIView::UIView;
    // Read on every pointInside call, so a test can change it between hit tests without re-adding
    // the view.
    double margin = 10;
    bool pointInside(CGPoint point, const UIEvent*) const override {
        // A negative inset grows the rectangle. Bounds (0, 0, 20, 20) with margin 10 become (-10,
        // -10, 40, 40), which accepts local points from -10 up to, but not including, 30 on each
        // axis.
        return CGRectContainsPoint(CGRectInset(bounds(), -margin, -margin), point);
    }
};

// Counts its layoutSubviews calls, so a test can tell whether a layout pass reached this
// particular view.
class CountingLayoutView : public UIView {
public:
    using UIView::UIView;
    int layouts = 0;
    void layoutSubviews() override {
        UIView::layoutSubviews();
        // Rises once per call, whether the call came from layoutIfNeeded or from the run loop.
        ++layouts;
    }
};

// Builds its one subview afresh whenever it is laid out, as the date wheel builds its rows.
class RebuildingView : public CountingLayoutView {
public:
    using CountingLayoutView::CountingLayoutView;
    void layoutSubviews() override {
        CountingLayoutView::layoutSubviews();
        // Loops over a copy, because removeFromSuperview shrinks subviews() while the loop runs.
        for (const auto& old : std::vector(subviews())) old->removeFromSuperview();
        // The row takes the current bounds. After the frame changes to 60×60, the row's frame is
        // (0, 0, 60, 60), which the rebuild test checks.
        auto row = UIView::create(bounds());
        addSubview(row);
        // Only the new child is marked, never this view itself, so the run loop can still come to
        // rest. SelfMarkingView shows the opposite case.
        row->setNeedsLayout();  // asking for another view's layout is fine
    }
};

// Marks itself as needing layout from inside its own layout pass, on every pass, which trips the
// framework's guard against endless layout.
class SelfMarkingView : public UIView {
public:
    using UIView::UIView;
    void layoutSubviews() override {
        UIView::layoutSubviews();
        // After layoutIfNeeded returns, needsLayout() is still true, so each later layoutIfNeeded
        // runs another pass.
        setNeedsLayout();
    }
};

// Lists subview tags from the back (index 0) to the front, so subview order can be compared as a
// plain vector.
std::vector<int64_t> tagsOf(const UIView& view) {
    std::vector<int64_t> tags;
    for (const auto& subview : view.subviews()) tags.push_back(subview->tag());
    return tags;
}

// The frame defaults to the zero rectangle, which is enough for hierarchy tests that do no hit
// testing.
std::shared_ptr<UIView> tagged(int64_t tag, CGRect frame = CGRectZero) {
    auto view = UIView::create(frame);
    view->setTag(tag);
    return view;
}
}  // namespace

TEST(GeometryTest, ContainmentIncludesMinEdgesAndExcludesMaxEdges) {
    CGRect r = CGRectMake(10, 20, 30, 40);
    // The min edges count as inside.
    EXPECT_TRUE(CGRectContainsPoint(r, {10, 20}));
    EXPECT_TRUE(CGRectContainsPoint(r, {39.999, 59.999}));
    // x = 40 is the max edge (10 + 30), so it is outside.
    EXPECT_FALSE(CGRectContainsPoint(r, {40, 30}));
    // y = 60 is the max edge (20 + 40), so it is outside.
    EXPECT_FALSE(CGRectContainsPoint(r, {20, 60}));
    // An empty rectangle contains nothing, not even its own origin.
    EXPECT_FALSE(CGRectContainsPoint(CGRectMake(0, 0, 0, 0), {0, 0}));
    // Negative sizes are standardized.
    EXPECT_TRUE(CGRectContainsPoint(CGRectMake(40, 60, -30, -40), {10, 20}));
    // Rectangles that only share the edge at x = 10 do not intersect.
    EXPECT_FALSE(CGRectIntersectsRect(CGRectMake(0, 0, 10, 10), CGRectMake(10, 0, 10, 10)));
    // The ranges 0–10 and 5–15 overlap in 5–10 on each axis, giving a 5×5 square at (5, 5).
    EXPECT_EQ(CGRectIntersection(CGRectMake(0, 0, 10, 10), CGRectMake(5, 5, 10, 10)), CGRectMake(5, 5, 5, 5));
    // Top 5, left 10, bottom 15, right 20: the width becomes 100 − 10 − 20 = 70 and the height 50
    // − 5 − 15 = 30.
    EXPECT_EQ(UIEdgeInsetsInsetRect(CGRectMake(0, 0, 100, 50), UIEdgeInsetsMake(5, 10, 15, 20)),
              CGRectMake(10, 5, 70, 30));
}

TEST(ViewGeometryTest, FrameFollowsCenterBoundsAndScale) {
    auto view = UIView::create(CGRectMake(10, 20, 100, 50));
    // The centre is the origin plus half the size: (10 + 50, 20 + 25).
    EXPECT_EQ(view->center(), CGPointMake(60, 45));
    EXPECT_EQ(view->bounds(), CGRectMake(0, 0, 100, 50));
    view->setTransform(CGAffineTransformMakeScale(2, 2));
    // Scaling happens about the centre (60, 45). A 200×100 frame around that centre starts at (60
    // − 100, 45 − 50).
    EXPECT_EQ(view->frame(), CGRectMake(-40, -5, 200, 100));
    // The transform changes only the frame; the bounds keep the untransformed size.
    EXPECT_EQ(view->bounds().size, CGSizeMake(100, 50));
    view->setTransform(CGAffineTransformIdentity);
    view->setCenter({0, 0});
    // With the identity transform, a 100×50 view centred on (0, 0) starts at (−50, −25).
    EXPECT_EQ(view->frame(), CGRectMake(-50, -25, 100, 50));
}

TEST(ViewGeometryTest, ConvertsPointsThroughBoundsOriginAndScale) {
    auto window = UIWindow::create(CGRectMake(0, 0, 320, 480));
    auto container = UIView::create(CGRectMake(10, 100, 200, 200));
    // A bounds origin of y = 50 shows the container's content shifted up by 50.
    container->setBounds(CGRectMake(0, 50, 200, 200));  // scrolled by 50
    auto child = UIView::create(CGRectMake(20, 60, 40, 40));
    window->addSubview(container);
    container->addSubview(child);
    // Passing nullptr converts to window coordinates. Child (0, 0) is (20, 60) in the container;
    // minus the bounds origin (0, 50) that is (20, 10); plus the container's origin (10, 100) that
    // is (30, 110).
    EXPECT_EQ(child->convertPointToView(CGPointMake(0, 0), nullptr), CGPointMake(30, 110));
    EXPECT_EQ(child->convertPointFromView(CGPointMake(30, 110), window), CGPointMake(0, 0));
    // Without a transform, converting the child's own bounds to its parent gives back its frame.
    EXPECT_EQ(child->convertRectToView(CGRectMake(0, 0, 40, 40), container), CGRectMake(20, 60, 40, 40));
    child->setTransform(CGAffineTransformMakeScale(0.5, 0.5));
    // Scaled about its centre (40, 80 in the container).
    EXPECT_EQ(child->convertPointToView(CGPointMake(0, 0), container.get()), CGPointMake(30, 70));
    // window() returns the window the child reaches through its chain of superviews.
    EXPECT_EQ(child->window(), window);
}

TEST(ViewHierarchyTest, SubviewOrderOperations) {
    auto parent = UIView::create();
    auto a = tagged(1), b = tagged(2), c = tagged(3), d = tagged(4);
    parent->addSubview(a);
    parent->addSubview(b);
    parent->addSubview(c);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int64_t>{1, 2, 3}));
    // Inserting at index 1 puts d just above a: {1, 4, 2, 3}.
    parent->insertSubviewAtIndex(d, 1);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int64_t>{1, 4, 2, 3}));
    // Bringing a to the front moves it to the end of the list.
    parent->bringSubviewToFront(a);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int64_t>{4, 2, 3, 1}));
    parent->sendSubviewToBack(c);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int64_t>{3, 4, 2, 1}));
    // Starting from {3, 4, 2, 1}, a is removed and placed directly before d: {3, 1, 4, 2}.
    parent->insertSubviewBelowSubview(a, d);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int64_t>{3, 1, 4, 2}));
    // c is removed, leaving {1, 4, 2}, and placed directly after b: {1, 4, 2, 3}.
    parent->insertSubviewAboveSubview(c, b);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int64_t>{1, 4, 2, 3}));
    parent->exchangeSubviewAtIndex(0, 3);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int64_t>{3, 4, 2, 1}));
    parent->exchangeSubviewAtIndex(0, 9);  // out of range: nothing
    EXPECT_EQ(tagsOf(*parent), (std::vector<int64_t>{3, 4, 2, 1}));
    // Adding a view that is already a subview moves it to the end instead of adding it twice.
    parent->addSubview(b);  // re-adding moves to the top
    EXPECT_EQ(tagsOf(*parent), (std::vector<int64_t>{3, 4, 1, 2}));

    auto other = UIView::create();
    // A view has only one superview, so adding b to other takes it out of parent.
    other->addSubview(b);  // moving to another parent removes it here
    EXPECT_EQ(tagsOf(*parent), (std::vector<int64_t>{3, 4, 1}));
    EXPECT_EQ(b->superview(), other);
    b->removeFromSuperview();
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_TRUE(other->subviews().empty());

    // A view cannot become its own ancestor.
    a->addSubview(parent);
    // parent is already an ancestor of a, so the add is ignored and a gets no subview.
    EXPECT_TRUE(a->subviews().empty());
}

// The parent owns its subviews, but a child's link to its parent does not keep the parent alive.
// Once the parent is destroyed, both accessors return null.
TEST(ViewHierarchyTest, SubviewsOutliveNothingAfterTheirParentIsGone) {
    auto child = UIView::create();
    {
        auto parent = UIView::create();
        parent->addSubview(child);
        EXPECT_EQ(child->superview(), parent);
    }
    EXPECT_EQ(child->superview(), nullptr);
    EXPECT_EQ(child->superviewPointer(), nullptr);
}

TEST(ViewHierarchyTest, ViewWithTagChecksReceiverThenSubviewsDepthFirst) {
    auto root = tagged(0);
    auto first = tagged(1);
    auto deep = tagged(7);
    auto second = tagged(7);
    first->addSubview(deep);
    root->addSubview(first);
    root->addSubview(second);
    // The search checks root, then first and everything under it, before it reaches second.
    EXPECT_EQ(root->viewWithTag(7), deep);  // depth-first: the first subtree wins
    EXPECT_EQ(root->viewWithTag(0), root);  // the receiver first
    EXPECT_EQ(root->viewWithTag(42), nullptr);
    second->setTag(1);
    // Among siblings, the one added earlier (first) is checked before second.
    EXPECT_EQ(root->viewWithTag(1), first);
}

TEST(ViewHitTestTest, HonoursPointInsideOverridesAndSkipsHiddenAndInactiveViews) {
    auto window = UIWindow::create(CGRectMake(0, 0, 320, 480));
    // The window is shown first because a hidden window takes no touches.
    window->setHidden(false);  // hidden windows take no touches
    auto grown = std::make_shared<GrownTouchView>(CGRectMake(100, 100, 20, 20));
    window->addSubview(grown);
    // Inside the grown area but outside the frame.
    EXPECT_EQ(window->hitTest({95, 95}), grown);
    // Local (−15, 0) is beyond the margin, so the touch falls through to the window.
    EXPECT_EQ(window->hitTest({85, 100}), window);
    grown->margin = 0;
    EXPECT_EQ(window->hitTest({120, 110}), window);  // the max edge is outside

    grown->margin = 10;
    auto cover = UIView::create(CGRectMake(90, 90, 40, 40));
    window->addSubview(cover);
    // Views added later sit on top and are tested first.
    EXPECT_EQ(window->hitTest({110, 110}), cover);  // topmost first
    cover->setHidden(true);
    EXPECT_EQ(window->hitTest({110, 110}), grown);
    cover->setHidden(false);
    cover->setUserInteractionEnabled(false);
    EXPECT_EQ(window->hitTest({110, 110}), grown);
    cover->setUserInteractionEnabled(true);
    // A view this transparent is skipped by hit testing, just like a hidden one.
    cover->setAlpha(0.005);
    EXPECT_EQ(window->hitTest({110, 110}), grown);

    // A subview sticking out of a parent that does not accept the point is not reached.
    auto parent = UIView::create(CGRectMake(0, 300, 50, 50));
    auto sticking = UIView::create(CGRectMake(40, 0, 50, 50));
    parent->addSubview(sticking);
    window->addSubview(parent);
    // (45, 310) is inside parent at local (45, 10), and sticking spans x 40–90 within it.
    EXPECT_EQ(window->hitTest({45, 310}), sticking);
    // x = 70 is outside parent, so sticking is never tested there, even though it covers that
    // point.
    EXPECT_EQ(window->hitTest({70, 310}), window);
}

TEST(ViewLayoutTest, AutoresizingDistributesSizeChanges) {
    // Each case pairs a mask with the child frame expected after the parent grows.
    struct Case {
        UIViewAutoresizing mask;
        CGRect expected;
    };
    // Parent 100×100 → 200×150; child at (10, 20, 30, 40).
    const Case cases[] = {
        {UIViewAutoresizingNone, CGRectMake(10, 20, 30, 40)},
        {UIViewAutoresizingFlexibleWidth, CGRectMake(10, 20, 130, 40)},
        {UIViewAutoresizingFlexibleHeight, CGRectMake(10, 20, 30, 90)},
        {UIViewAutoresizingFlexibleLeftMargin, CGRectMake(110, 20, 30, 40)},
        // Flexible parts share the change in proportion to their lengths (top 20, bottom 40).
        {UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin,
         CGRectMake(10, 20 + 50.0 / 3, 30, 40)},
        {UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight, CGRectMake(10, 20, 130, 90)},
        {UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin,
         CGRectMake(10 + 100.0 / 7, 20, 30, 40)},
        {UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleRightMargin,
         CGRectMake(10 + 10, 20, 30 + 30, 40)},
    };
    // Fresh views for every case keep one mask from affecting the next. With both side margins
    // flexible, the left margin is 10 and the right 60, so the extra 100 points are shared 10:60
    // and the left margin gains 100/7. With width flexible as well, the lengths 10, 30 and 60 take
    // +10, +30 and +60.
    for (const auto& c : cases) {
        auto parent = UIView::create(CGRectMake(0, 0, 100, 100));
        auto child = UIView::create(CGRectMake(10, 20, 30, 40));
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        // A size change to the parent's frame is what resizes its children.
        parent->setFrame(CGRectMake(0, 0, 200, 150));
        CGRect f = child->frame();
        // The tolerance allows for thirds and sevenths that cannot be stored exactly.
        EXPECT_NEAR(f.origin.x, c.expected.origin.x, 1e-9) << "mask " << c.mask;
        EXPECT_NEAR(f.origin.y, c.expected.origin.y, 1e-9) << "mask " << c.mask;
        EXPECT_NEAR(f.size.width, c.expected.size.width, 1e-9) << "mask " << c.mask;
        EXPECT_NEAR(f.size.height, c.expected.size.height, 1e-9) << "mask " << c.mask;
    }
}

TEST(ViewLayoutTest, LayoutIfNeededRunsOnlyWhereNeededAndCallsTheConstraintHook) {
    auto parent = std::make_shared<CountingLayoutView>(CGRectMake(0, 0, 100, 100));
    auto child = std::make_shared<CountingLayoutView>(CGRectMake(0, 0, 10, 10));
    parent->addSubview(child);
    std::vector<UIView*> hooked;
    // The hook is a process-wide setting, so it is cleared at the end of the test. It runs for
    // each view laid out, parent first.
    UIView::constraintLayoutHook() = [&](UIView& view) { hooked.push_back(&view); };
    // New views start out needing layout, so the first pass lays out both views.
    parent->layoutIfNeeded();
    EXPECT_EQ(parent->layouts, 1);
    EXPECT_EQ(child->layouts, 1);
    EXPECT_EQ(hooked, (std::vector<UIView*>{parent.get(), child.get()}));
    // Nothing changed, so no layout pass runs.
    parent->layoutIfNeeded();
    EXPECT_EQ(parent->layouts, 1);
    // Only the resized child is marked; the parent's count stays at 1.
    child->setFrame(CGRectMake(0, 0, 20, 10));  // a size change asks for layout
    parent->layoutIfNeeded();
    EXPECT_EQ(parent->layouts, 1);
    EXPECT_EQ(child->layouts, 2);
    // Moving a view keeps its size, so it asks for no layout.
    child->setCenter({50, 50});  // moving does not
    parent->layoutIfNeeded();
    EXPECT_EQ(child->layouts, 2);
    UIView::constraintLayoutHook() = nullptr;
}

// Once is allowed (a content size settling); pass after pass, the main loop would never rest.
TEST(ViewLayoutDeathTest, AViewAskingForLayoutFromItsOwnLayoutPassAgainAndAgainFailsLoudly) {
    auto view = std::make_shared<SelfMarkingView>(CGRectMake(0, 0, 10, 10));
    // The first pass leaves the view marked again, which is tolerated once.
    view->layoutIfNeeded();
    EXPECT_TRUE(view->needsLayout());
    // EXPECT_DEATH runs the block in a child process and matches the message as a regular
    // expression.
    EXPECT_DEATH(
        {
            for (int pass = 0; pass < 10; ++pass) view->layoutIfNeeded();
        },
        "a view asks for layout from its own layout pass, pass after pass");
}

// Resets the application before and after each test, so windows and responders from one test do
// not leak into the next.
class ViewWindowTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        UIApplication::resetForTesting();
    }
    void TearDown() override {
        UIApplication::resetForTesting();
        CarivoTestCase::TearDown();
    }
};

TEST_F(ViewWindowTest, MoveNotificationsReachTheWholeSubtree) {
    struct Recorder : UIView {
        std::vector<std::string> events;
        // s is null when the view is leaving its superview.
        void willMoveToSuperview(UIView* s) override { events.push_back(s ? "willSuper" : "willSuper(nil)"); }
        void didMoveToSuperview() override { events.push_back("didSuper"); }
        void willMoveToWindow(UIWindow* w) override { events.push_back(w ? "willWindow" : "willWindow(nil)"); }
        void didMoveToWindow() override { events.push_back("didWindow"); }
    };
    auto window = UIWindow::create(CGRectMake(0, 0, 100, 100));
    auto container = UIView::create();
    auto leaf = std::make_shared<Recorder>();
    container->addSubview(leaf);
    // The container has no window, so only the superview move is reported.
    EXPECT_EQ(leaf->events, (std::vector<std::string>{"willSuper", "didSuper"}));
    leaf->events.clear();
    window->addSubview(container);
    // The leaf's superview stays the same, but it still hears about the window move of its
    // ancestor.
    EXPECT_EQ(leaf->events, (std::vector<std::string>{"willWindow", "didWindow"}));
    leaf->events.clear();
    container->removeFromSuperview();
    // On removal the leaf is told it is moving to no window, and then that the move is done.
    EXPECT_EQ(leaf->events, (std::vector<std::string>{"willWindow(nil)", "didWindow"}));
    EXPECT_EQ(leaf->window(), nullptr);
}

TEST_F(ViewWindowTest, AViewThatRebuildsItsSubviewsWhenLaidOutLetsTheLoopRest) {
    auto window = UIWindow::create(CGRectMake(0, 0, 100, 100));
    window->makeKeyAndVisible();
    auto view = std::make_shared<RebuildingView>(CGRectMake(0, 0, 50, 50));
    window->addSubview(view);
    auto& loop = NSRunLoop::main();
    // Runs pending run-loop work for at most 10 turns until the loop is idle, and returns whether
    // it came to rest. A layout that keeps scheduling itself would make this return false.
    const auto settle = [&] {
        for (int turn = 0; turn < 10 && !loop.isIdleFor(1); ++turn) loop.runPending();
        return loop.isIdleFor(1);
    };
    EXPECT_TRUE(settle());
    // Showing the view costs exactly one layout.
    EXPECT_EQ(view->layouts, 1);
    view->setFrame(CGRectMake(0, 0, 60, 60));
    EXPECT_TRUE(settle());
    // One frame change leads to one more layout, even though each layout replaces the subview and
    // marks it.
    EXPECT_EQ(view->layouts, 2) << "laid out once for the change";
    EXPECT_EQ(view->subviews().front()->frame(), CGRectMake(0, 0, 60, 60));
}

TEST_F(ViewWindowTest, FirstResponderIsUniquePerWindow) {
    struct Editable : UIView {
        bool canBecomeFirstResponder() const override { return true; }
    };
    auto window1 = UIWindow::create(CGRectMake(0, 0, 100, 100));
    auto window2 = UIWindow::create(CGRectMake(0, 0, 100, 100));
    auto a = std::make_shared<Editable>(), b = std::make_shared<Editable>(), c = std::make_shared<Editable>();
    auto plain = UIView::create();
    window1->addSubview(a);
    window1->addSubview(b);
    window2->addSubview(c);
    window1->addSubview(plain);

    EXPECT_TRUE(a->becomeFirstResponder());
    EXPECT_TRUE(c->becomeFirstResponder());
    // Each window keeps its own first responder, so c taking window2's does not unseat a.
    EXPECT_TRUE(a->isFirstResponder());  // another window's responder is independent
    EXPECT_TRUE(b->becomeFirstResponder());
    // b taking window1's first responder makes a resign.
    EXPECT_FALSE(a->isFirstResponder());
    EXPECT_EQ(window1->firstResponder(), b);
    // plain cannot become first responder, and the refusal leaves b in place.
    EXPECT_FALSE(plain->becomeFirstResponder());
    EXPECT_EQ(window1->firstResponder(), b);

    // Leaving the window makes the view resign.
    b->removeFromSuperview();  // leaving the window resigns
    EXPECT_EQ(window1->firstResponder(), nullptr);
    EXPECT_FALSE(b->isFirstResponder());
    EXPECT_TRUE(c->resignFirstResponder());
    EXPECT_EQ(window2->firstResponder(), nullptr);
}

TEST_F(ViewWindowTest, AFocusRequestOutsideAWindowTakesEffectWhenTheViewEntersOne) {
    struct Editable : UIView {
        bool canBecomeFirstResponder() const override { return true; }
    };
    auto window = UIWindow::create(CGRectMake(0, 0, 100, 100));
    auto screen = UIView::create();  // a screen's view, filled before it is put in the window
    auto field = std::make_shared<Editable>(), other = std::make_shared<Editable>();
    auto plain = UIView::create();
    screen->addSubview(field);
    screen->addSubview(other);
    screen->addSubview(plain);

    // A view that cannot take the focus is refused even before it is in a window.
    EXPECT_FALSE(plain->becomeFirstResponder()) << "a view that cannot take the focus is refused at once";
    // The request is accepted and held until the view enters a window.
    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_FALSE(field->isFirstResponder()) << "no window yet";
    window->addSubview(screen);
    // The held request is applied when the screen joins the window.
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(window->firstResponder(), field);

    // Taken once: leaving the window resigns, and coming back does not take the focus again.
    screen->removeFromSuperview();
    window->addSubview(screen);
    // The request was used up the first time, so re-entering does not restore the focus.
    EXPECT_EQ(window->firstResponder(), nullptr);

    screen->removeFromSuperview();
    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(other->becomeFirstResponder());
    window->addSubview(screen);
    EXPECT_EQ(window->firstResponder(), other) << "the latest request wins";

    screen->removeFromSuperview();
    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->resignFirstResponder());
    window->addSubview(screen);
    // Resigning while outside a window drops the held request.
    EXPECT_EQ(window->firstResponder(), nullptr) << "a resigned request is forgotten";
}

TEST_F(ViewWindowTest, TapRecognizerFiresOnlyForItsOwnViewArea) {
    auto window = UIWindow::create(CGRectMake(0, 0, 320, 480));
    window->makeKeyAndVisible();
    auto target = UIView::create(CGRectMake(0, 0, 100, 100));
    auto inner = UIView::create(CGRectMake(10, 10, 20, 20));
    auto sibling = UIView::create(CGRectMake(200, 0, 100, 100));
    target->addSubview(inner);
    window->addSubview(target);
    window->addSubview(sibling);
    int taps = 0;
    CGPoint location{};
    // The action records the tap's location in the recognizer's own view.
    auto tap = std::make_shared<UITapGestureRecognizer>([&](UIGestureRecognizer& r) {
        ++taps;
        location = r.locationInView(r.viewPointer());
    });
    target->addGestureRecognizer(tap);
    EXPECT_TRUE(window->sendTapAtPoint({50, 60}));
    EXPECT_EQ(taps, 1);
    // target sits at the window's origin, so its coordinates equal the window point.
    EXPECT_EQ(location, CGPointMake(50, 60));
    // inner has no recognizer of its own, so the tap reaches target's recognizer.
    EXPECT_TRUE(window->sendTapAtPoint({15, 15}));  // through a plain subview
    EXPECT_EQ(taps, 2);
    // sendTapAtPoint returns false when no recognizer fired.
    EXPECT_FALSE(window->sendTapAtPoint({250, 50}));  // a sibling does not trigger it
    EXPECT_EQ(taps, 2);
    tap->setEnabled(false);
    // A disabled recognizer does not fire, so the tap is reported as unhandled.
    EXPECT_FALSE(window->sendTapAtPoint({50, 60}));
    EXPECT_EQ(taps, 2);
    target->removeGestureRecognizer(tap);
    // Removing the recognizer detaches it from its view.
    EXPECT_EQ(tap->view(), nullptr);
}

TEST_F(ViewWindowTest, AnimationsApplyAtOnceAndCompleteAfterTheDuration) {
    auto parent = UIView::create(CGRectMake(0, 0, 100, 100));
    auto view = UIView::create(CGRectMake(0, 0, 10, 10));
    parent->addSubview(view);
    std::optional<bool> finished;
    // The changes in the block take effect at once. The completion runs once the run loop's clock
    // passes the duration.
    UIView::animateWithDuration(
        0.3,
        [&] {
            view->setAlpha(0);
            view->setFrame(CGRectMake(50, 50, 20, 20));
        },
        [&](bool done) { finished = done; });
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_EQ(view->frame(), CGRectMake(50, 50, 20, 20));
    // 0.29 is still short of 0.3, so the completion has not run yet.
    NSRunLoop::main().advance(0.29);
    EXPECT_FALSE(finished.has_value());
    // The clock is now at 0.31, past the duration, so the completion has run with true.
    NSRunLoop::main().advance(0.02);
    EXPECT_EQ(finished, true);
}

TEST_F(ViewWindowTest, AnimationOfARemovedViewCompletesUnfinished) {
    auto parent = UIView::create(CGRectMake(0, 0, 100, 100));
    auto view = UIView::create(CGRectMake(0, 0, 10, 10));
    parent->addSubview(view);
    std::optional<bool> removedFinished, destroyedFinished;
    UIView::animateWithDuration(
        0.5, [&] { view->setAlpha(0.5); }, [&](bool done) { removedFinished = done; });
    {
        auto temporary = UIView::create();
        parent->addSubview(temporary);
        UIView::animateWithDuration(
            0.5,
            [&] {
                temporary->setCenter({1, 1});
            },
            [&](bool done) { destroyedFinished = done; });
        // temporary is removed here and destroyed when the block ends, while its animation is
        // still running.
        temporary->removeFromSuperview();
    }
    view->removeFromSuperview();
    // Adding the view back does not undo the interruption.
    parent->addSubview(view);  // back again: it was still interrupted
    NSRunLoop::main().advance(0.5);
    EXPECT_EQ(removedFinished, false);
    // Both completions run with false once the duration has passed.
    EXPECT_EQ(destroyedFinished, false);
}
