/*
 * Drives finger touches, wheel scrolls and keyboard input through UITouchTracker and
 * UIKeyboardInput against a key window holding a 320×480 scroll view with 2000 points of content.
 * Time passes only through the TestHost's virtual clock. ScrollLog records the scroll delegate's
 * callbacks, and stroke builds a finger path with a clock advance before each move, so its
 * `seconds` spacing decides whether a release counts as held or thrown. Tests cover drag slop,
 * deceleration, bouncing, paging, button highlight and cancellation, row selection, wheel routing
 * to nested scroll views, Tab focus order, paste filtering and going back.
 */
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/NSNotificationCenter.h"
#include "Foundation/NSRunLoop.h"
#include "Testing/TestHost.h"
#include "UIKit/FixedTextMeasurer.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIKeyboardInput.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UISearchBar.h"
#include "UIKit/UITableView.h"
#include "UIKit/UITextField.h"
#include "UIKit/UITextView.h"
#include "UIKit/UITouchTracker.h"
#include "UIKit/UIViewController.h"
#include "UIKit/UIWindow.h"

namespace {

// Writes down the scroll callbacks in order.
class ScrollLog : public UIScrollViewDelegate {
public:
    std::vector<std::string> calls;
    void scrollViewWillBeginDragging(UIScrollView&) override { calls.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging(UIScrollView&, bool decelerate) override {
        calls.push_back(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(UIScrollView&) override { calls.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(UIScrollView&) override { calls.push_back("didEndDecelerating"); }
    void scrollViewDidScroll(UIScrollView&) override {
        // Consecutive didScroll calls fold into one entry, so the log shows phases rather than
        // every frame of movement.
        if (calls.empty() || calls.back() != "didScroll") calls.push_back("didScroll");
    }
};

class TouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        TextMeasurer::setShared(std::make_shared<FixedTextMeasurer>());
        window = host.makeKeyWindow();
        scrollView->setContentSize({320, 2000});
        scrollView->setDelegate(log);
        window->addSubview(scrollView);
    }
    void TearDown() override { TextMeasurer::setShared(nullptr); }

    // A finger's path: down at the first point, through the others, up at the last; `seconds` apart.
    void stroke(const std::vector<CGPoint>& points, double seconds = 0.02) {
        // A one-point stroke is a tap: it begins and ends at the same spot with no move and no
        // clock advance.
        touches.touch(UITouchPhase::Began, points.front());
        for (size_t i = 1; i < points.size(); ++i) {
            host.advance(seconds);
            touches.touch(UITouchPhase::Moved, points[i]);
        }
        // No time passes before Ended, so the finger lifts straight after its last move.
        touches.touch(UITouchPhase::Ended, points.back());
    }
    std::shared_ptr<UIButton> addButton(const std::shared_ptr<UIView>& parent, int* taps) {
        // The frame covers x 100..200 and y 100..140; tests press at x 150 and y 120 to land
        // inside it.
        auto button = UIButton::create(CGRectMake(100, 100, 100, 40));
        // The pointer is captured by value; the counter it points to lives in the calling test.
        button->addTarget([taps](UIControl&) { ++*taps; }, UIControlEventTouchUpInside);
        parent->addSubview(button);
        return button;
    }

    TestHost host;
    UITouchTracker touches;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIScrollView> scrollView = std::make_shared<UIScrollView>(CGRectMake(0, 0, 320, 480));
    std::shared_ptr<ScrollLog> log = std::make_shared<ScrollLog>();
};

TEST_F(TouchTest, ADragMovesTheContentWithTheFingerAndAHeldReleaseDoesNotDecelerate) {
    touches.touch(UITouchPhase::Began, {160, 400});
    touches.touch(UITouchPhase::Moved, {160, 396});  // within the slop
    EXPECT_FALSE(touches.isDragging());
    // The content follows the finger one for one: 100 points up gives an offset of 100.
    touches.touch(UITouchPhase::Moved, {160, 300});
    EXPECT_TRUE(touches.isDragging());
    EXPECT_TRUE(scrollView->isDragging());
    EXPECT_EQ(scrollView->contentOffset().y, 100);
    // Holding still before release means no deceleration: the log ends with didEndDragging without
    // decelerate and has no deceleration callbacks.
    host.advance(0.5);  // held still
    touches.touch(UITouchPhase::Ended, {160, 300});
    EXPECT_FALSE(scrollView->isDragging());
    EXPECT_EQ(scrollView->contentOffset().y, 100);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"willBeginDragging", "didScroll", "didEndDragging"}));
}

TEST_F(TouchTest, AThrowDeceleratesOnTheClockAndStopsInsideTheContent) {
    // Three 50-point moves at 0.02 seconds apart make a fast throw.
    stroke({{160, 400}, {160, 350}, {160, 300}, {160, 250}});
    EXPECT_TRUE(scrollView->isDecelerating());
    double released = scrollView->contentOffset().y;
    // Ten virtual seconds is enough for the motion to stop. It ends more than 100 past the release
    // point yet no further than the maximum offset.
    host.advance(10);
    EXPECT_FALSE(scrollView->isDecelerating());
    EXPECT_GT(scrollView->contentOffset().y, released + 100);
    EXPECT_LE(scrollView->contentOffset().y, scrollView->maximumContentOffset().y);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"willBeginDragging", "didScroll", "didEndDragging(decelerate)",
                                                    "willBeginDecelerating", "didScroll", "didEndDecelerating"}));
    EXPECT_EQ(NSRunLoop::main().pendingTimerCount(), 0u) << "nothing keeps running once it rests";
}

TEST_F(TouchTest, APullPastTheTopFollowsAtHalfTheDistanceAndBouncesBack) {
    touches.touch(UITouchPhase::Began, {160, 100});
    // A 200-point pull down from the top moves the content only half as far, to -100.
    touches.touch(UITouchPhase::Moved, {160, 300});
    EXPECT_EQ(scrollView->contentOffset().y, -100);
    host.advance(0.5);
    touches.touch(UITouchPhase::Ended, {160, 300});
    EXPECT_TRUE(scrollView->isDecelerating());
    // After release the content decelerates back to the top edge within 3 seconds and stops there.
    host.advance(3);
    EXPECT_EQ(scrollView->contentOffset().y, 0);
    EXPECT_FALSE(scrollView->isDecelerating());

    scrollView->setBounces(false);
    stroke({{160, 100}, {160, 300}});
    EXPECT_EQ(scrollView->contentOffset().y, 0) << "without bouncing the edge holds";
}

TEST_F(TouchTest, AFingerOnMovingContentStopsItAndTapsNothing) {
    int taps = 0;
    // The enlarged button covers all of the content, so every stroke in this test starts on it.
    addButton(scrollView, &taps)->setFrame(CGRectMake(0, 0, 320, 2000));  // under every finger
    stroke({{160, 400}, {160, 300}, {160, 200}});
    ASSERT_TRUE(scrollView->isDecelerating());
    host.advance(0.05);
    double stopped = scrollView->contentOffset().y;
    // Touching moving content stops it where it is. This touch does not reach the button, and a
    // second of clock time afterwards shows no further movement.
    stroke({{160, 240}});
    host.advance(1);
    EXPECT_FALSE(scrollView->isDecelerating());
    EXPECT_NEAR(scrollView->contentOffset().y, stopped, 0.001);
    EXPECT_EQ(taps, 0);
}

TEST_F(TouchTest, AButtonHighlightsWhilePressedAndFiresOnReleaseNearIt) {
    int taps = 0;
    auto button = addButton(window, &taps);
    touches.touch(UITouchPhase::Began, {150, 120});
    EXPECT_TRUE(button->isHighlighted());
    // Moving 20 down to y 140, the button's bottom edge, still counts as letting go near it, so
    // the tap fires.
    touches.touch(UITouchPhase::Moved, {150, 140});
    touches.touch(UITouchPhase::Ended, {150, 140});
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(taps, 1);

    // Let go far away: no tap (a button on no scroll view does not scroll either).
    stroke({{150, 120}, {150, 400}});
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(button->isHighlighted());

    // A disabled button ignores even a plain tap.
    button->setEnabled(false);
    stroke({{150, 120}});
    EXPECT_EQ(taps, 1);
}

TEST_F(TouchTest, ADragThatStartsOnAButtonInAScrollViewScrollsAndCancelsTheButton) {
    int taps = 0;
    int cancels = 0;
    auto button = addButton(scrollView, &taps);
    button->addTarget([&cancels](UIControl&) { ++cancels; }, UIControlEventTouchCancel);
    // Moving 60 points up from the button inside the scroll view scrolls the content. The button
    // receives TouchCancel instead of TouchUpInside and loses its highlight.
    stroke({{150, 120}, {150, 60}});
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_GT(scrollView->contentOffset().y, 0);
}

TEST_F(TouchTest, PagingSettlesOnTheNearestPageOrTheNextWhenThrown) {
    scrollView->setPagingEnabled(true);
    stroke({{160, 400}, {160, 300}}, 0.5);  // slow: a fifth of a page, back to the first
    host.advance(3);
    EXPECT_EQ(scrollView->contentOffset().y, 0);
    // A page is 480, the scroll view's height. The same 100 points moved at 0.02 seconds per step
    // counts as a throw and moves on to the second page.
    stroke({{160, 400}, {160, 300}}, 0.02);  // thrown: the next page
    host.advance(3);
    EXPECT_EQ(scrollView->contentOffset().y, 480);
}

TEST_F(TouchTest, TheWheelScrollsTheInnermostViewThatCanStillMove) {
    auto inner = std::make_shared<UIScrollView>(CGRectMake(0, 0, 320, 200));
    inner->setContentSize({320, 300});
    scrollView->addSubview(inner);
    // The wheel at 100,100 hits the inner view, whose maximum offset is 300-200=100. So 60 moves
    // it, and 200 more is cut off at 100.
    EXPECT_TRUE(touches.scroll({100, 100}, {0, 60}));
    EXPECT_EQ(inner->contentOffset().y, 60);
    EXPECT_TRUE(touches.scroll({100, 100}, {0, 200}));
    EXPECT_EQ(inner->contentOffset().y, 100) << "clamped at its end";
    EXPECT_TRUE(touches.scroll({100, 100}, {0, 50}));
    // Once the inner view is at its end, the next 50 goes to the outer scroll view.
    EXPECT_EQ(scrollView->contentOffset().y, 50) << "then the outer one moves";
    // Neither view's content is wider than its bounds, so a sideways scroll moves nothing and
    // returns false.
    EXPECT_FALSE(touches.scroll({100, 300}, {50, 0})) << "nothing scrolls sideways";
}

// Rows of a one-section table, with the selections it hears of.
class Rows : public UITableViewDataSource, public UITableViewDelegate {
public:
    std::vector<int64_t> selected;
    int64_t numberOfRowsInSection(UITableView&, int64_t) override { return 30; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, const NSIndexPath&) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        // Cells are reused under the "row" identifier, and one is created only when none is
        // waiting.
        return cell ? cell : std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, "row");
    }
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override {
        selected.push_back(indexPath.row);
    }
};

TEST_F(TouchTest, ATapOnARowSelectsItAndADragOverRowsSelectsNone) {
    auto rows = std::make_shared<Rows>();
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 480), UITableViewStyle::Plain);
    table->setDataSource(rows);
    table->setDelegate(rows);
    // The table is added after the scroll view, so it lies on top and receives the strokes.
    window->addSubview(table);
    table->reloadData();
    table->layoutIfNeeded();
    // reloadData and layoutIfNeeded come first so that the rect of row 2 is known before the tap
    // aims at its middle.
    CGRect row2 = table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(2, 0));
    stroke({{160, CGRectGetMidY(row2)}});
    EXPECT_EQ(rows->selected, (std::vector<int64_t>{2}));
    // Dragging 100 points over the rows selects none. Advancing 5 seconds lets any deceleration
    // finish, and still only row 2 is recorded.
    stroke({{160, 300}, {160, 200}});
    host.advance(5);
    EXPECT_EQ(rows->selected, (std::vector<int64_t>{2}));
}

TEST_F(TouchTest, KeyboardInputGoesToTheFirstResponderField) {
    auto field = UITextField::create(CGRectMake(10, 10, 200, 30));
    field->setClearButtonMode(UITextFieldViewMode::WhileEditing);
    window->addSubview(field);
    EXPECT_FALSE(UIKeyboardInput::insertText("a")) << "no field has the focus";
    // The tap at 50,25 lands inside the field (x 10..210, y 10..40) and gives it the focus.
    stroke({{50, 25}});
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(UIKeyboardInput::insertText("手机"));
    EXPECT_TRUE(UIKeyboardInput::insertText("1"));
    // deleteBackward removes the "1" just typed, leaving the two CJK characters.
    EXPECT_TRUE(UIKeyboardInput::deleteBackward());
    EXPECT_EQ(field->text(), "手机");

    int returns = 0;
    field->addTarget([&returns](UIControl&) { ++returns; }, UIControlEventEditingDidEndOnExit);
    EXPECT_TRUE(UIKeyboardInput::insertReturn());
    EXPECT_EQ(returns, 1);

    // With WhileEditing and non-empty text, the clear button exists once the field has been laid
    // out. After clearing, settle again and it is gone.
    host.settle();
    auto clear = field->clearButton();
    ASSERT_TRUE(clear);
    host.tap(clear);
    EXPECT_EQ(field->text(), "");
    host.settle();
    EXPECT_FALSE(field->clearButton()) << "no clear button without text";
}

// Refuses to begin editing.
class RefusingFieldDelegate : public UITextFieldDelegate {
public:
    // Returning false stops the field from becoming first responder, so Tab passes it by.
    std::optional<bool> textFieldShouldBeginEditing(UITextField&) override { return false; }
};

TEST_F(TouchTest, TabAndShiftTabMoveTheFocusThroughTheFieldsInReadingOrder) {
    // Added out of order; a hidden, a disabled and a refusing field are passed over.
    auto make = [&](CGRect frame) {
        auto field = UITextField::create(frame);
        scrollView->addSubview(field);
        return field;
    };
    // Reading order runs top to bottom, then left to right within a row. The order is name (y 10),
    // password (60), code (110, x 10) and codeButtonField (110, x 150). The fields at 160, 210 and
    // 260 are hidden, disabled or refusing, so the cycle holds only four.
    auto code = make(CGRectMake(10, 110, 100, 30));
    auto password = make(CGRectMake(10, 60, 200, 30));
    auto name = make(CGRectMake(10, 10, 200, 30));
    auto codeButtonField = make(CGRectMake(150, 110, 100, 30));
    make(CGRectMake(10, 160, 100, 30))->setHidden(true);
    make(CGRectMake(10, 210, 100, 30))->setEnabled(false);
    auto refusing = make(CGRectMake(10, 260, 100, 30));
    auto refuse = std::make_shared<RefusingFieldDelegate>();
    refusing->setDelegate(refuse);
    host.settle();

    const auto focused = [] { return UIKeyboardInput::textInputResponder(); };
    ASSERT_TRUE(UIKeyboardInput::moveFocus(true));
    EXPECT_EQ(focused(), name) << "the first field without a focused one";
    UIKeyboardInput::insertText("张三");
    UIKeyboardInput::moveFocus(true);
    EXPECT_EQ(focused(), password);
    UIKeyboardInput::insertText("secret");
    // Each insertText went to whichever field was focused at the time, so the two texts stay
    // apart.
    EXPECT_EQ(name->text(), "张三");
    EXPECT_EQ(password->text(), "secret");

    UIKeyboardInput::moveFocus(true);
    EXPECT_EQ(focused(), code);
    UIKeyboardInput::moveFocus(true);
    EXPECT_EQ(focused(), codeButtonField) << "left to right within a row";
    UIKeyboardInput::moveFocus(true);
    EXPECT_EQ(focused(), name) << "round from the last to the first";
    UIKeyboardInput::moveFocus(false);
    EXPECT_EQ(focused(), codeButtonField) << "Shift+Tab goes back round";
    UIKeyboardInput::moveFocus(false);
    EXPECT_EQ(focused(), code);

    // A button took the focus away (as a get-code button does): Tab goes on from the field that had it.
    code->resignFirstResponder();
    ASSERT_FALSE(focused());
    UIKeyboardInput::moveFocus(true);
    EXPECT_EQ(focused(), codeButtonField);
}

// Writes down what the field's delegate was asked.
class EditLog : public UITextFieldDelegate {
public:
    std::vector<std::string> replacements;
    std::optional<bool> textField_shouldChangeCharactersInRange_replacementString(UITextField& field, NSRange,
                                                                                  const std::string& string) override {
        replacements.push_back(string);
        // size() counts bytes, so the limit of 11 is in bytes. "138 0013 8000" is 13 and refused;
        // "138 0013" is 8 and allowed.
        return field.text().size() + string.size() <= 11;
    }
};

TEST_F(TouchTest, APasteIsOneEditOfTheFocusedFieldWhateverItsKeyboard) {
    auto field = UITextField::create(CGRectMake(10, 10, 200, 30));
    field->setKeyboardType(UIKeyboardType::PhonePad);
    auto edits = std::make_shared<EditLog>();
    field->setDelegate(edits);
    window->addSubview(field);
    int changes = 0;
    auto observer = NSNotificationCenter::defaultCenter().addObserverForName(
        UITextFieldTextDidChangeNotification, field, [&changes](const NSNotification&) { ++changes; });
    // paste returns false when no responder has the focus.
    EXPECT_FALSE(UIKeyboardInput::paste("138")) << "no field has the focus";
    ASSERT_TRUE(field->becomeFirstResponder());

    EXPECT_FALSE(UIKeyboardInput::paste("138 0013 8000")) << "past the delegate's 11: refused whole";
    // The paste goes to the delegate as one replacement with the line break already removed. A
    // phone-pad keyboard keeps the spaces, and a single change notification follows.
    EXPECT_TRUE(UIKeyboardInput::paste("138 0013\r\n"));
    EXPECT_EQ(field->text(), "138 0013") << "spaces kept, the line break left out";
    EXPECT_EQ(edits->replacements, (std::vector<std::string>{"138 0013 8000", "138 0013"}));
    EXPECT_EQ(changes, 1);

    auto notes = UITextView::create(CGRectMake(10, 60, 200, 80));
    window->addSubview(notes);
    ASSERT_TRUE(notes->becomeFirstResponder());
    // A text view keeps line breaks, turning \r\n into \n. The search bar drops a bare \n
    // entirely.
    EXPECT_TRUE(UIKeyboardInput::paste("第一行\r\n第二行"));
    EXPECT_EQ(notes->text(), "第一行\n第二行");

    auto bar = UISearchBar::create(CGRectMake(0, 150, 320, 44));
    window->addSubview(bar);
    ASSERT_TRUE(bar->becomeFirstResponder());
    EXPECT_TRUE(UIKeyboardInput::paste("助学\n项目"));
    EXPECT_EQ(bar->text(), "助学项目");
}

TEST_F(TouchTest, KeyboardInputTypesIntoTheSearchBar) {
    auto bar = UISearchBar::create(CGRectMake(0, 0, 320, 44));
    window->addSubview(bar);
    host.settle();
    // The tap at 100,22 lands inside the 44-point-high bar and gives it the focus.
    stroke({{100, 22}});
    ASSERT_TRUE(bar->isFirstResponder());
    UIKeyboardInput::insertText("助学");
    UIKeyboardInput::insertText("x");
    UIKeyboardInput::deleteBackward();
    EXPECT_EQ(bar->text(), "助学");
}

TEST(KeyboardBackTest, GoingBackPopsTheStackThenDismissesAPresentedScreen) {
    TestHost host;
    auto first = std::make_shared<UIViewController>();
    auto navigation = UINavigationController::initWithRootViewController(first);
    host.makeKeyWindow(navigation);
    // goBack returns false when there is nothing to pop or dismiss.
    EXPECT_FALSE(UIKeyboardInput::goBack()) << "already at the start";

    navigation->pushViewController(std::make_shared<UIViewController>(), false);
    host.settle();
    // The clock is advanced after each goBack before the stack or the presented screen is checked.
    // The pop comes first; a second goBack dismisses the presented controller.
    EXPECT_TRUE(UIKeyboardInput::goBack());
    host.advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    auto presented = std::make_shared<UIViewController>();
    navigation->presentViewController(presented, false);
    host.settle();
    EXPECT_TRUE(UIKeyboardInput::goBack());
    host.advance(1);
    EXPECT_FALSE(navigation->presentedViewController());
}

}  // namespace
