/*
 * Tests for UISearchBar, each checking what the bar does against the log of delegate calls that
 * RecordingSearchDelegate keeps, in call order. The fixture puts a 320 × 44 bar into a key window
 * from a TestHost, gives it the delegate and settles it. Before that it installs a
 * FixedTextMeasurer as the shared measurer, and TearDown clears it again so no other test inherits
 * it. The tests cover when editing may begin, typing against text set from code, the placeholder
 * and clear button, scrolling of long text, the search and cancel buttons, and the weakly held
 * delegate.
 */
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "Testing/TestHost.h"
#include "UIKit/FixedTextMeasurer.h"
#include "UIKit/UIButton.h"
#include "UIKit/UILabel.h"
#include "UIKit/UISearchBar.h"
#include "UIKit/UITextField.h"
#include "UIKit/UIWindow.h"

namespace {

// Appends one string per callback to events. Its shouldBegin answer is returned as set, so a test
// can make the delegate answer yes, no or nothing.
class RecordingSearchDelegate : public UISearchBarDelegate {
public:
    // An empty optional means no answer; the tests expect the bar to treat that like true, as
    // value_or(true) in ABarOutsideAWindowBeginsEditingWhenItEntersOne shows.
    std::optional<bool> shouldBegin;
    std::vector<std::string> events;

    std::optional<bool> searchBarShouldBeginEditing(UISearchBar&) override {
        events.push_back("shouldBegin");
        return shouldBegin;
    }
    void searchBarTextDidBeginEditing(UISearchBar&) override { events.push_back("didBegin"); }
    void searchBarTextDidEndEditing(UISearchBar&) override { events.push_back("didEnd"); }
    // The event carries the whole text after the change, not the typed piece: typing "红" then "十字"
    // logs "change:红" and "change:红十字".
    void searchBar_textDidChange(UISearchBar&, const std::string& text) override { events.push_back("change:" + text); }
    void searchBarSearchButtonClicked(UISearchBar&) override { events.push_back("search"); }
    void searchBarCancelButtonClicked(UISearchBar&) override { events.push_back("cancel"); }
};

class SearchBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the bar is laid out, so every text width in these tests comes from the fixed
        // measurer.
        TextMeasurer::setShared(std::make_shared<FixedTextMeasurer>());
        window = host.makeKeyWindow();
        window->addSubview(bar);
        bar->setDelegate(delegate);
        // The tests call settle after each change whose layout they then check; here it settles
        // the bar's first placement in the window.
        host.settle();
    }
    void TearDown() override { TextMeasurer::setShared(nullptr); }

    TestHost host;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UISearchBar> bar = UISearchBar::create(CGRectMake(0, 20, 320, 44));
    // The fixture's pointer is the delegate's only owner; TheDelegateIsHeldWeakly resets it to
    // show that the bar does not keep it alive.
    std::shared_ptr<RecordingSearchDelegate> delegate = std::make_shared<RecordingSearchDelegate>();
};

// With a delegate answering false, a tap and typing each ask once and are refused: no responder,
// no editing, and the typed text is dropped rather than stored.
TEST_F(SearchBarTest, ShouldBeginFalseKeepsTheBarFromEditing) {
    delegate->shouldBegin = false;
    EXPECT_FALSE(bar->tapFromUser());
    EXPECT_FALSE(bar->typeFromUser("abc"));
    EXPECT_FALSE(bar->isEditing());
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_EQ(bar->text(), "");
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"shouldBegin", "shouldBegin"}));
}

TEST_F(SearchBarTest, EditingBeginsWhenAllowedOrUnansweredAndEndsOnResign) {
    // Runs once with no answer and once with true; both must produce the same three events.
    for (std::optional<bool> answer : {std::optional<bool>{}, std::optional<bool>{true}}) {
        delegate->events.clear();
        delegate->shouldBegin = answer;
        EXPECT_TRUE(bar->becomeFirstResponder());
        EXPECT_TRUE(bar->isEditing());
        EXPECT_EQ(window->firstResponder(), bar);
        // A second request while editing returns true without asking again, so the log holds a
        // single shouldBegin.
        EXPECT_TRUE(bar->becomeFirstResponder()) << "already editing: nothing asked again";
        EXPECT_TRUE(bar->resignFirstResponder());
        EXPECT_FALSE(bar->isEditing());
        // Resigning a bar that is no longer editing still returns true and sends no second didEnd.
        EXPECT_TRUE(bar->resignFirstResponder());
        EXPECT_EQ(delegate->events, (std::vector<std::string>{"shouldBegin", "didBegin", "didEnd"}));
    }
}

TEST_F(SearchBarTest, ABarOutsideAWindowBeginsEditingWhenItEntersOne) {
    for (std::optional<bool> answer : {std::optional<bool>{}, std::optional<bool>{false}}) {
        delegate->events.clear();
        delegate->shouldBegin = answer;
        auto loose = UISearchBar::create(CGRectMake(0, 0, 200, 30));
        loose->setDelegate(delegate);
        // Outside a window the request returns true but editing waits, and the delegate is not
        // asked yet.
        EXPECT_TRUE(loose->becomeFirstResponder());
        EXPECT_FALSE(loose->isEditing());
        EXPECT_TRUE(delegate->events.empty()) << "the delegate is asked once the bar is in a window";
        // Entering the window carries out the waiting request; with the answer false only
        // shouldBegin is logged and editing never starts.
        window->addSubview(loose);
        const bool allowed = answer.value_or(true);
        EXPECT_EQ(loose->isEditing(), allowed);
        const std::vector<std::string> expected =
            allowed ? std::vector<std::string>{"shouldBegin", "didBegin"} : std::vector<std::string>{"shouldBegin"};
        EXPECT_EQ(delegate->events, expected);
        // Each pass makes its own bar, so removing it leaves only the fixture's bar in the window.
        loose->removeFromSuperview();
    }
}

TEST_F(SearchBarTest, BeginningToEditTakesFirstResponderFromAField) {
    auto field = UITextField::create(CGRectMake(0, 100, 200, 30));
    window->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(bar->becomeFirstResponder());
    // A window has one first responder: the field gives it up when the bar takes it.
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(window->firstResponder(), bar);
}

TEST_F(SearchBarTest, TypingReportsEachChangeButTextFromCodeDoesNot) {
    // Text from code updates the label but tells the delegate nothing.
    bar->setText("from code");
    EXPECT_EQ(bar->textLabel()->text(), "from code");
    bar->setText("");
    EXPECT_TRUE(delegate->events.empty());

    // Typing into a bar that is not editing first begins editing (shouldBegin, didBegin), then
    // logs one change per call.
    EXPECT_TRUE(bar->typeFromUser("红"));
    EXPECT_TRUE(bar->typeFromUser("十字"));
    EXPECT_EQ(bar->text(), "红十字");
    EXPECT_EQ(bar->textLabel()->text(), "红十字");
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"shouldBegin", "didBegin", "change:红", "change:红十字"}));
}

TEST_F(SearchBarTest, ShowsThePlaceholderWhileTheTextIsEmpty) {
    bar->setPlaceholder("爱心助学");
    // While the text is empty only the placeholder shows; once there is text, the text and the
    // clear button's "×" show instead.
    EXPECT_EQ(TestHost::visibleTexts(bar), (std::vector<std::string>{"爱心助学"}));
    bar->setText("水");
    EXPECT_EQ(TestHost::visibleTexts(bar), (std::vector<std::string>{"水", "\u00D7"})) << "and the clear button";
}

TEST_F(SearchBarTest, TheClearButtonShowsWhileThereIsTextAndATapOnItClearsIt) {
    bar->setFrame(CGRectMake(0, 0, 200, 44));
    host.settle();
    EXPECT_FALSE(TestHost::isVisibleOnScreen(*bar->clearButton())) << "no text, no clear button";
    EXPECT_TRUE(bar->typeFromUser("助学"));
    host.settle();
    auto clear = bar->clearButton();
    ASSERT_TRUE(TestHost::isVisibleOnScreen(*clear));
    CGRect field = bar->searchField()->frame();
    // Converted into the bar's coordinates so that it can be compared with the search field's
    // frame.
    CGRect button = clear->convertRectToView(clear->bounds(), bar.get());
    EXPECT_TRUE(CGRectContainsRect(field, button)) << "inside the grey box";
    // Within 0.01, the button's right edge lies kClearButtonMargin inside the field's right edge.
    EXPECT_NEAR(CGRectGetMaxX(field) - CGRectGetMaxX(button), UITextField::kClearButtonMargin, 0.01)
        << "at its right end";
    EXPECT_LE(CGRectGetMaxX(bar->textLabel()->convertRectToView(bar->textLabel()->bounds(), bar.get())),
              button.origin.x)
        << "the text stops before it";

    delegate->events.clear();
    // The bar is already editing after the typing, so the tap logs only the change to empty text,
    // "change:".
    EXPECT_TRUE(host.tap(clear));
    EXPECT_EQ(bar->text(), "");
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"change:"}));
    host.settle();
    EXPECT_FALSE(TestHost::isVisibleOnScreen(*clear));
}

// Typing past the box's end scrolls the text as a field does: its end, where the caret is, stays in view.
TEST_F(SearchBarTest, ALongTypedTextScrollsSoThatItsEndShows) {
    // At 200 points wide, the typed text below is wider than the text area.
    bar->setFrame(CGRectMake(0, 0, 200, 44));
    const std::string text = "这是一段比搜索框宽得多的文字";
    ASSERT_TRUE(bar->typeFromUser(text));
    host.settle();
    auto label = bar->textLabel();
    CGRect area = label->superview()->bounds();
    CGRect shown = label->frame();
    // A positive scroll shifts the label left, so its end lands kCaretRoom before the area's right
    // edge.
    EXPECT_GT(bar->editingTextScroll(), 0);
    EXPECT_NEAR(shown.origin.x + label->currentLayout().size.width, CGRectGetMaxX(area) - UITextField::kCaretRoom, 0.01)
        << "the text ends at the area's end, room for the caret after it";
    EXPECT_EQ(label->currentLayout().text(), text) << "nothing cut off with an ellipsis";
    // Clipping hides the part of the text shifted past the area's left edge.
    EXPECT_TRUE(label->superview()->clipsToBounds());

    ASSERT_TRUE(bar->deleteBackwardFromUser());
    host.settle();
    // One backward delete removes the last character, "字", and the end stays aligned.
    EXPECT_EQ(label->currentLayout().text() + "字", text);
    EXPECT_NEAR(label->frame().origin.x + label->currentLayout().size.width,
                CGRectGetMaxX(area) - UITextField::kCaretRoom, 0.01)
        << "still its end";

    // Not editing, the bar shows the text's start, cut with an ellipsis.
    ASSERT_TRUE(bar->resignFirstResponder());
    host.settle();
    // After resigning, the scroll returns to 0, the label fills the area again and its layout is
    // truncated.
    EXPECT_EQ(bar->editingTextScroll(), 0);
    EXPECT_EQ(label->frame(), area);
    EXPECT_TRUE(label->currentLayout().truncated);
}

TEST_F(SearchBarTest, ATapOnTheClearButtonLeavesTheBarReadyForTyping) {
    // When the bar is not editing, the log expects the change before shouldBegin and didBegin: the
    // text is cleared first and editing starts after.
    for (bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "editing" : "not editing");
        if (editing) {
            ASSERT_TRUE(bar->becomeFirstResponder());
        }
        bar->setText("助学");
        host.settle();
        delegate->events.clear();
        ASSERT_TRUE(host.tap(bar->clearButton()));
        EXPECT_EQ(bar->text(), "");
        EXPECT_TRUE(bar->isFirstResponder());
        const std::vector<std::string> expected = editing
                                                      ? std::vector<std::string>{"change:"}
                                                      : std::vector<std::string>{"change:", "shouldBegin", "didBegin"};
        EXPECT_EQ(delegate->events, expected);
        EXPECT_TRUE(bar->typeFromUser("水"));
        EXPECT_EQ(bar->text(), "水");
        // Resigned at the end so that the next pass starts from a bar that is not editing.
        ASSERT_TRUE(bar->resignFirstResponder());
    }
}

TEST_F(SearchBarTest, SearchAndCancelButtonsReachTheDelegate) {
    bar->searchButtonFromUser();
    bar->cancelButtonFromUser();
    // No shouldBegin in the log: these buttons reach the delegate without editing having begun.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"search", "cancel"}));
}

TEST_F(SearchBarTest, APersonsTapsOnTheFieldAndTheShownCancelButtonWork) {
    // The cancel button stays hidden until setShowsCancelButton(true).
    EXPECT_FALSE(TestHost::isVisibleOnScreen(*bar->cancelButton()));
    EXPECT_TRUE(host.tap(bar->searchField()));
    EXPECT_TRUE(bar->isEditing());

    bar->setShowsCancelButton(true);
    host.settle();
    EXPECT_TRUE(host.tapButtonWithTitle(bar, "取消"));
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"shouldBegin", "didBegin", "cancel"}));
    // Once the cancel button shows, the search field must end before it starts.
    EXPECT_LE(CGRectGetMaxX(bar->searchField()->frame()), bar->cancelButton()->frame().origin.x);
}

TEST_F(SearchBarTest, TheDelegateIsHeldWeakly) {
    std::weak_ptr<RecordingSearchDelegate> weakDelegate = delegate;
    delegate.reset();
    EXPECT_TRUE(weakDelegate.expired());
    // After its only owner is gone, the bar reports no delegate, and typing and the search button
    // still work without one.
    EXPECT_EQ(bar->delegate(), nullptr);
    EXPECT_TRUE(bar->typeFromUser("a"));
    bar->searchButtonFromUser();
    EXPECT_EQ(bar->text(), "a");
}

}  // namespace
