/*
 * Drives buttons, text fields, toolbars and the activity indicator the way user input and code
 * would, and checks state, layout and callbacks. ControlTest resets the shared application before
 * and after each test and installs a FixedTextMeasurer, so text sizes come out as fixed numbers
 * that the layout checks can predict. VerticalButton overrides the two content-rect methods to
 * show how subclasses move the image and title. RecordingDelegate logs text-field delegate calls
 * and returns whatever answer a test has set. Tests that need hit testing or a first responder add
 * their views to a key, visible window first.
 */
#include <gtest/gtest.h>

#include "Foundation/NSNotificationCenter.h"
#include "UIKit/FixedTextMeasurer.h"
#include "UIKit/UIActivityIndicatorView.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UIKeyboardInput.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITextField.h"
#include "UIKit/UIToolbar.h"
#include "UIKit/UIWindow.h"
#include "support/TestHome.h"

namespace {
class ControlTest : public CarivoTestCase {
protected:
    // The base fixture's SetUp runs first, and TearDown undoes the same steps in reverse order.
    void SetUp() override {
        CarivoTestCase::SetUp();
        UIApplication::resetForTesting();
        // With a fixed measurer, a 10-point title "abcd" measures 20 by 12, which the layout tests
        // build their expected frames on.
        TextMeasurer::setShared(std::make_shared<FixedTextMeasurer>());
    }
    void TearDown() override {
        // Dropped in TearDown so the fixed measurer does not carry into other test suites.
        TextMeasurer::setShared(nullptr);
        UIApplication::resetForTesting();
        CarivoTestCase::TearDown();
    }
};

// Image above the title, both centred as one block.
class VerticalButton : public UIButton {
public:
    using UIButton::UIButton;
    // The image is centred across the content width at y 5. For a 60-wide button and a 30-wide
    // image: (60 - 30) / 2 = 15. With no image it is a zero rect.
    CGRect imageRectForContentRect(CGRect content) const override {
        CGSize image = currentImage() ? currentImage()->size() : CGSizeZero;
        return CGRectMake((content.size.width - image.width) / 2, 5, image.width, image.height);
    }
    // The title takes a 20-high strip along the bottom of the content, spanning its full width.
    CGRect titleRectForContentRect(CGRect content) const override {
        return CGRectMake(0, content.size.height - 20, content.size.width, 20);
    }
};
}  // namespace

// A state without its own title or colour uses the Normal one. The title label follows the current
// state.
TEST_F(ControlTest, TitlesPerStateFallBackToNormal) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setTitle("go", UIControlStateNormal);
    button->setTitle("going", UIControlStateHighlighted);
    button->setTitleColor(UIColor::redColor(), UIControlStateNormal);
    EXPECT_EQ(button->titleForState(UIControlStateHighlighted), "going");
    EXPECT_EQ(button->titleForState(UIControlStateSelected), "go");
    EXPECT_EQ(button->titleForState(UIControlStateDisabled), "go");
    // No colour was set for Selected, so the Normal red is returned.
    EXPECT_TRUE(UIColor::equal(button->titleColorForState(UIControlStateSelected), UIColor::redColor()));

    EXPECT_EQ(button->currentTitle(), "go");
    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitle(), "going");
    EXPECT_EQ(button->titleLabel()->text(), "going");
    button->setHighlighted(false);
    EXPECT_EQ(button->titleLabel()->text(), "go");

    // Passing nullopt removes the Highlighted title, so the Normal fallback shows again.
    button->setTitle(std::nullopt, UIControlStateHighlighted);  // cleared: back to the fallback
    EXPECT_EQ(button->titleForState(UIControlStateHighlighted), "go");

    auto normal = UIImage::imageWithColor(UIColor::redColor());
    auto selected = UIImage::imageWithColor(UIColor::blueColor());
    button->setBackgroundImage(normal, UIControlStateNormal);
    button->setImage(selected, UIControlStateSelected);
    // The background image falls back from Selected to Normal. The image was set only for
    // Selected, so in the Normal state currentImage is null.
    EXPECT_EQ(button->backgroundImageForState(UIControlStateSelected), normal);
    EXPECT_EQ(button->currentImage(), nullptr);
    button->setSelected(true);
    EXPECT_EQ(button->currentImage(), selected);
    EXPECT_EQ(button->currentBackgroundImage(), normal);
}

// While disabled, a button shows its Disabled title colour if one was set, or else light grey,
// even when selected. Enabling it again brings back the colour for its other state.
TEST_F(ControlTest, ADisabledButtonShowsItsDisabledTitleColourElseGrey) {
    struct Case {
        const char* label;
        std::shared_ptr<UIColor> disabledColor;  // set for the disabled state when given
        bool selected;
        std::shared_ptr<UIColor> shown;
    };
    const auto red = UIColor::redColor(), blue = UIColor::blueColor(), black = UIColor::blackColor();
    // Each case pairs a disabled colour, which may be absent, and a selected flag with the colour
    // expected while disabled. The selected-but-no-disabled-colour case shows that blue for
    // Selected is not used.
    for (const Case& c :
         {Case{"no disabled colour", nullptr, false, UIColor::lightGrayColor()},
          Case{"no disabled colour, selected", nullptr, true, UIColor::lightGrayColor()},
          Case{"its disabled colour", red, false, red}, Case{"its disabled colour, selected", red, true, red}}) {
        SCOPED_TRACE(c.label);
        auto button = UIButton::buttonWithType(UIButtonType::Custom);
        button->setTitle("关 注", UIControlStateNormal);
        button->setTitleColor(black, UIControlStateNormal);
        button->setTitleColor(blue, UIControlStateSelected);
        if (c.disabledColor) button->setTitleColor(c.disabledColor, UIControlStateDisabled);
        button->setSelected(c.selected);
        button->setEnabled(false);
        EXPECT_TRUE(UIColor::equal(button->currentTitleColor(), c.shown));
        EXPECT_TRUE(UIColor::equal(button->titleLabel()->textColor(), c.shown));
        button->setEnabled(true);
        // Once enabled, the colour follows the selected flag again: blue when selected, black when
        // not.
        EXPECT_TRUE(UIColor::equal(button->titleLabel()->textColor(), c.selected ? blue : black)) << "enabled again";
    }
}

TEST_F(ControlTest, DisabledControlsSendNoActions) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    std::vector<std::string> log;
    // A user tap sends TouchDown and then TouchUpInside, which is the order the log expects.
    button->addTarget([&](UIControl&) { log.push_back("down"); }, UIControlEventTouchDown);
    auto token = button->addTarget([&](UIControl&) { log.push_back("up"); }, UIControlEventTouchUpInside);
    button->handleTapFromUser({0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));

    log.clear();
    button->setEnabled(false);
    button->handleTapFromUser({0, 0});
    // While disabled, neither a user tap nor a direct sendActionsForControlEvents reaches any
    // target.
    button->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_TRUE(log.empty());

    button->setEnabled(true);
    button->removeTarget(token);
    // Removing by token drops only the "up" action. Sending both events together still fires the
    // remaining "down" one.
    button->sendActionsForControlEvents(UIControlEventTouchUpInside | UIControlEventTouchDown);
    EXPECT_EQ(log, (std::vector<std::string>{"down"}));
    button->removeAllTargets();
    EXPECT_EQ(button->targetCount(), 0u);
}

TEST_F(ControlTest, WindowTapsReachTheButtonUnderTheFinger) {
    auto window = UIWindow::create(CGRectMake(0, 0, 320, 480));
    window->makeKeyAndVisible();
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(10, 10, 100, 40));
    button->setTitle("ok", UIControlStateNormal);
    window->addSubview(button);
    window->layoutIfNeeded();
    int taps = 0;
    button->addTarget([&](UIControl&) { ++taps; }, UIControlEventTouchUpInside);
    // On the title label: labels take no touches, so the button gets it.
    CGRect titleFrame = button->titleLabel()->frame();
    // The title frame is in button coordinates. Adding the button's origin (10, 10) turns it into
    // the window point that hit testing receives.
    EXPECT_TRUE(window->sendTapAtPoint({10 + CGRectGetMidX(titleFrame), 10 + CGRectGetMidY(titleFrame)}));
    EXPECT_EQ(taps, 1);
    // The point (200, 200) lies outside the button's frame (10, 10, 100, 40), so no action fires.
    window->sendTapAtPoint({200, 200});
    EXPECT_EQ(taps, 1);
}

TEST_F(ControlTest, DefaultLayoutCentresImageLeftOfTitle) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(0, 0, 100, 40));
    button->titleLabel()->setFont(UIFont::systemFontOfSize(10));
    // The fixed measurer gives each character 5 points at size 10, and the line is 12 high.
    button->setTitle("abcd", UIControlStateNormal);  // 4 × 5 = 20 wide, 12 high
    button->setImage(UIImage::imageWithColor(UIColor::redColor(), {10, 10}), UIControlStateNormal);
    button->layoutIfNeeded();
    // The image (10) and title (20) form one 30-wide block centred in 100: x = (100 - 30) / 2 =
    // 35. Each part is centred vertically: (40 - 10) / 2 = 15 for the image and (40 - 12) / 2 = 14
    // for the title.
    EXPECT_EQ(button->imageView()->frame(), CGRectMake(35, 15, 10, 10));
    EXPECT_EQ(button->titleLabel()->frame(), CGRectMake(45, 14, 20, 12));

    button->setContentEdgeInsets(UIEdgeInsetsMake(0, 20, 0, 0));
    button->setTitleEdgeInsets(UIEdgeInsetsMake(0, 4, 0, -4));
    button->layoutIfNeeded();
    // The content now starts at x 20 and is 80 wide, so the block starts at 20 + (80 - 30) / 2 =
    // 45. The title insets (left 4, right -4) move only the title 4 to the right, from 55 to 59,
    // and keep its width of 20.
    EXPECT_EQ(button->imageView()->frame(), CGRectMake(45, 15, 10, 10));
    EXPECT_EQ(button->titleLabel()->frame(), CGRectMake(59, 14, 20, 12));
}

TEST_F(ControlTest, RectOverridesPlaceTitleAndImage) {
    auto button = std::make_shared<VerticalButton>(CGRectMake(0, 0, 60, 80));
    button->setImage(UIImage::imageWithColor(UIColor::redColor(), {30, 30}), UIControlStateNormal);
    button->setTitle("QQ", UIControlStateNormal);
    button->layoutIfNeeded();
    // The button's content rect is its full 60 by 80 bounds, so the overrides give (15, 5) for the
    // image and y = 80 - 20 = 60 for the title.
    EXPECT_EQ(button->imageView()->frame(), CGRectMake(15, 5, 30, 30));
    EXPECT_EQ(button->titleLabel()->frame(), CGRectMake(0, 60, 60, 20));
}

namespace {
// Each answer is an optional. Leaving it nullopt stands for a delegate that does not implement the
// method, which the field treats as allowed.
class RecordingDelegate : public UITextFieldDelegate {
public:
    std::optional<bool> allowChange;
    std::optional<bool> allowBegin;
    std::vector<std::string> log;
    std::optional<bool> textField_shouldChangeCharactersInRange_replacementString(UITextField& field, NSRange range,
                                                                                  const std::string& text) override {
        // Each entry records the range in UTF-16 units, the replacement text and the field's text
        // before the change, so the tests can check what the field asked.
        log.push_back("change " + std::to_string(range.location) + "," + std::to_string(range.length) + " '" + text +
                      "' on '" + field.text() + "'");
        return allowChange;
    }
    std::optional<bool> textFieldShouldBeginEditing(UITextField&) override {
        log.push_back("shouldBegin");
        return allowBegin;
    }
    void textFieldDidBeginEditing(UITextField&) override { log.push_back("didBegin"); }
};
}  // namespace

TEST_F(ControlTest, TypingGoesThroughTheDelegateAndNotifies) {
    auto field = UITextField::create(CGRectMake(0, 0, 200, 30));
    auto delegate = std::make_shared<RecordingDelegate>();
    field->setDelegate(delegate);
    int notifications = 0, editingChanged = 0;
    auto token = NSNotificationCenter::defaultCenter().addObserverForName(UITextFieldTextDidChangeNotification, field,
                                                                          [&](const NSNotification& n) {
                                                                              EXPECT_EQ(n.object, field);
                                                                              ++notifications;
                                                                          });
    field->addTarget([&](UIControl&) { ++editingChanged; }, UIControlEventEditingChanged);

    // allowChange is still nullopt, so both inserts are allowed. Each one posts one notification
    // and fires one EditingChanged event.
    EXPECT_TRUE(field->insertTextFromUser("ab"));
    EXPECT_TRUE(field->insertTextFromUser("中"));
    EXPECT_EQ(field->text(), "ab中");
    EXPECT_EQ(notifications, 2);
    EXPECT_EQ(editingChanged, 2);

    delegate->allowChange = false;  // rejected: no change, no notification
    EXPECT_FALSE(field->insertTextFromUser("x"));
    // A refused delete changes nothing, just as a refused insert does.
    EXPECT_FALSE(field->deleteBackwardFromUser());
    EXPECT_EQ(field->text(), "ab中");
    EXPECT_EQ(notifications, 2);
    EXPECT_EQ(editingChanged, 2);

    delegate->allowChange = true;
    // Text set by code skips the delegate and posts no notification, so the count stays at 2.
    field->setText("😀a");  // from code: neither delegate nor notification
    EXPECT_EQ(notifications, 2);
    delegate->log.clear();
    EXPECT_TRUE(field->deleteBackwardFromUser());
    EXPECT_TRUE(field->deleteBackwardFromUser());  // the emoji is two UTF-16 units
    // "😀a" is 3 UTF-16 units long. The first delete removes 'a' at range 2,1, and the second
    // removes the surrogate pair at 0,2. Ranges count UTF-16 units, not bytes or characters.
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"change 2,1 '' on '😀a'", "change 0,2 '' on '😀'"}));
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(notifications, 4);
    // The text is empty by now, so location 3 lies beyond its end and the edit is refused.
    EXPECT_FALSE(field->replaceFromUser({3, 1}, "x"));  // out of range
    NSNotificationCenter::defaultCenter().removeObserver(token.get());
}

// A number or phone pad has no letters: the keyboard's typing drops what the field's keyboard cannot type,
// while a field's own user edits (a paste) take anything.
TEST_F(ControlTest, KeyboardTypingKeepsOnlyWhatTheFieldsKeyboardHas) {
    auto window = UIWindow::create(CGRectMake(0, 0, 320, 480));
    window->makeKeyAndVisible();
    auto field = UITextField::create(CGRectMake(0, 0, 200, 30));
    window->addSubview(field);
    // Keyboard input goes to the first responder, so the field must hold that role before
    // UIKeyboardInput::insertText can reach it.
    ASSERT_TRUE(field->becomeFirstResponder());
    struct Case {
        UIKeyboardType keyboard;
        const char* typed;
        const char* kept;
    };
    // NumberPad keeps only ASCII digits and drops '.', spaces, symbols, full-width digits and
    // other scripts. PhonePad also keeps '+', '*' and '#' but drops spaces and '-'. DecimalPad
    // keeps digits and '.'. Default and EmailAddress keep everything typed here.
    for (const Case& c :
         {Case{UIKeyboardType::NumberPad, "abc138", "138"}, Case{UIKeyboardType::NumberPad, "1.5 *#+", "15"},
          Case{UIKeyboardType::NumberPad, "１３８二", ""}, Case{UIKeyboardType::PhonePad, "+86 138-*#x", "+86138*#"},
          Case{UIKeyboardType::DecimalPad, "abc12.50元", "12.50"}, Case{UIKeyboardType::Default, "abc138", "abc138"},
          Case{UIKeyboardType::EmailAddress, "a@b.cn", "a@b.cn"}}) {
        SCOPED_TRACE(c.typed);
        field->setText("");
        field->setKeyboardType(c.keyboard);
        // insertText returns true only when at least one character survived the filter. In the
        // full-width case nothing does, the result is false and the text stays empty.
        EXPECT_EQ(UIKeyboardInput::insertText(c.typed), *c.kept != '\0') << "nothing typed, nothing changed";
        EXPECT_EQ(field->text(), c.kept);
    }
    field->setText("");
    field->setKeyboardType(UIKeyboardType::NumberPad);
    // An edit made through the field's own user path is not filtered by the keyboard type, so
    // letters go into a NumberPad field.
    EXPECT_TRUE(field->insertTextFromUser("abc"));
    EXPECT_EQ(field->text(), "abc");
}

TEST_F(ControlTest, AFieldAskedForTheFocusOutsideAWindowBeginsEditingWhenItEntersOne) {
    auto window = UIWindow::create(CGRectMake(0, 0, 320, 480));
    window->makeKeyAndVisible();
    auto form = UIView::create(CGRectMake(0, 0, 320, 480));
    auto field = UITextField::create(CGRectMake(0, 0, 100, 30));
    form->addSubview(field);
    auto delegate = std::make_shared<RecordingDelegate>();
    field->setDelegate(delegate);
    int editingDidBegin = 0;
    field->addTarget([&](UIControl&) { ++editingDidBegin; }, UIControlEventEditingDidBegin);

    // Asking for the focus succeeds while the field has no window, but editing, the delegate calls
    // and EditingDidBegin all wait.
    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_FALSE(field->isEditing());
    EXPECT_TRUE(delegate->log.empty()) << "nothing begins before the field is in a window";
    // Adding the field's ancestor to the window starts the pending edit: shouldBegin, then
    // didBegin, then one EditingDidBegin event.
    window->addSubview(form);
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"shouldBegin", "didBegin"}));
    EXPECT_EQ(editingDidBegin, 1);
    EXPECT_TRUE(UIKeyboardInput::insertText("a"));
    EXPECT_EQ(field->text(), "a");
}

TEST_F(ControlTest, BecomingFirstResponderAsksTheDelegate) {
    auto window = UIWindow::create(CGRectMake(0, 0, 320, 480));
    window->makeKeyAndVisible();
    auto first = UITextField::create(CGRectMake(0, 0, 100, 30));
    auto second = UITextField::create(CGRectMake(0, 40, 100, 30));
    window->addSubview(first);
    window->addSubview(second);
    auto delegate = std::make_shared<RecordingDelegate>();
    first->setDelegate(delegate);

    delegate->allowBegin = false;
    // When the delegate answers false, the field does not take the focus, and the refusal is still
    // logged as one shouldBegin.
    EXPECT_FALSE(first->becomeFirstResponder());
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"shouldBegin"}));
    delegate->allowBegin = std::nullopt;  // not implemented: allowed
    // The point (10, 10) lies in the first field (0, 0, 100, 30). The tap asks the delegate again,
    // and with no answer the field begins editing.
    window->sendTapAtPoint({10, 10});
    EXPECT_TRUE(first->isFirstResponder());
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"shouldBegin", "shouldBegin", "didBegin"}));
    // Only one responder holds the focus at a time, so the second field taking it makes the first
    // resign.
    EXPECT_TRUE(second->becomeFirstResponder());
    EXPECT_FALSE(first->isFirstResponder());
    EXPECT_EQ(window->firstResponder(), second);
    second->setEnabled(false);
    EXPECT_FALSE(first->isEditing());
}

TEST_F(ControlTest, SecureFieldsShowBulletsAndTextRectsLeaveRoomForTheLeftView) {
    auto field = UITextField::create(CGRectMake(0, 0, 200, 30));
    field->setText("密码ab");
    field->setSecureTextEntry(true);
    // Secure entry shows one bullet per character, not per byte: the two CJK characters and "ab"
    // give four bullets.
    EXPECT_EQ(field->displayedText(), "••••");
    auto icon = UIView::create(CGRectMake(0, 0, 24, 24));
    field->setLeftView(icon);
    field->setLeftViewMode(UITextFieldViewMode::Always);
    field->layoutIfNeeded();
    EXPECT_EQ(icon->superview(), field);
    // The 24-point icon is centred vertically in the 30-high field: (30 - 24) / 2 = 3.
    EXPECT_EQ(icon->frame(), CGRectMake(0, 3, 24, 24));
    // The text rect starts where the left view ends, so the width is 200 - 24 = 176.
    EXPECT_EQ(field->textRectForBounds(field->bounds()), CGRectMake(24, 0, 176, 30));
}

TEST_F(ControlTest, ToolbarSharesFreeSpaceBetweenFlexibleItems) {
    auto toolbar = UIToolbar::create(CGRectMake(0, 0, 320, 44));
    auto custom = UIView::create(CGRectMake(0, 0, 60, 30));
    int taps = 0;
    auto done = UIBarButtonItem::itemWithTitle("完成", UIBarButtonItemStyle::Done, [&](UIBarButtonItem&) { ++taps; });
    toolbar->setItems({UIBarButtonItem::fixedSpace(20), UIBarButtonItem::itemWithCustomView(custom),
                       UIBarButtonItem::flexibleSpace(), done});
    toolbar->layoutIfNeeded();
    // There is one entry per item in item order. Items with no view of their own, such as the
    // fixed space at index 0, give nullptr.
    auto views = toolbar->itemViews();
    ASSERT_EQ(views.size(), 4u);
    EXPECT_EQ(views[0], nullptr);
    EXPECT_EQ(views[1], custom);
    // 12-point margins, the fixed space, then the custom view centred vertically.
    EXPECT_EQ(custom->frame(), CGRectMake(32, 7, 60, 30));
    // "完成" in the 15-point title font is 30 wide; it ends at the right margin.
    EXPECT_EQ(views[3]->frame(), CGRectMake(320 - 12 - 30, 0, 30, 44));
    // The Done item's view is a button, and a tap on it runs the item's action.
    auto button = std::dynamic_pointer_cast<UIButton>(views[3]);
    ASSERT_NE(button, nullptr);
    button->handleTapFromUser({1, 1});
    EXPECT_EQ(taps, 1);
    done->setEnabled(false);
    // Once the item is disabled, performAction does not run the action.
    done->performAction();
    EXPECT_EQ(taps, 1);
}

TEST_F(ControlTest, ActivityIndicatorHidesWhenStopped) {
    auto spinner = UIActivityIndicatorView::create(UIActivityIndicatorViewStyle::Gray);
    // The Gray style gives a 20 by 20 frame, and the spinner starts stopped and hidden.
    EXPECT_EQ(spinner->frame().size, CGSizeMake(20, 20));
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    spinner->setHidesWhenStopped(false);
    // Turning off hidesWhenStopped while stopped makes the spinner visible at once.
    EXPECT_FALSE(spinner->isHidden());
}
