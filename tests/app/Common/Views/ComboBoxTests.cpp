/*
 * Exercises the drop-down list shown under an anchor: its frame and height limits, the backdrop
 * mask added with it, row height per device, row choices reported to a delegate, and the animated
 * close. Each test builds a 504-high container in a key window, with a 44-point anchor at the top
 * and a button at y 300 beneath everything, so taps show whether the backdrop catches them.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Common/Views/ComboBox.h"
#include "Common/Views/ComboBoxCell.h"
#include "Common/Views/ComboBoxDelegate.h"
#include "Testing/TestHost.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIControl.h"
#include "UIKit/UIDevice.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIWindow.h"
#include "support/TestHome.h"

namespace {

class ChoiceListener : public ComboBoxDelegate {
public:
    explicit ChoiceListener(bool implemented) : implemented(implemented) {}
    // Tells the box whether it may call comboBox; in the not-implemented case the test expects no
    // index to arrive.
    bool respondsToDidClickAtIndex() const override { return implemented; }
    void comboBox(ComboBox&, int64_t index) override { chosen.push_back(index); }
    bool implemented;
    std::vector<int64_t> chosen;
};

std::vector<std::string> titlesCount(size_t count) {
    std::vector<std::string> titles;
    for (size_t i = 0; i < count; ++i) titles.push_back("选项" + std::to_string(i));
    return titles;
}

// A container 504 high with a 44-point anchor bar at its top and a button further down.
class ComboBoxTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        window = host.makeKeyWindow();
        container = UIView::create(CGRectMake(0, 64, 320, 504));
        window->addSubview(container);
        anchor = UIButton::create(CGRectMake(0, 0, 320, 44));
        anchor->addTarget([this](UIControl&) { ++anchorTaps; }, UIControlEventTouchUpInside);
        container->addSubview(anchor);
        lowerButton = UIButton::create(CGRectMake(0, 300, 320, 44));
        lowerButton->addTarget([this](UIControl&) { ++lowerTaps; }, UIControlEventTouchUpInside);
        // Inserted at index 0 so that the backdrop, added later, lies above it.
        container->insertSubviewAtIndex(lowerButton, 0);
    }
    void TearDown() override {
        UIDevice::resetForTesting();
        CarivoTestCase::TearDown();
    }

    std::shared_ptr<ComboBox> open(size_t count, const std::shared_ptr<ComboBoxDelegate>& delegate = nullptr) {
        auto box = ComboBox::create(titlesCount(count));
        box->setDelegate(delegate);
        box->showInView(container, anchor);
        return box;
    }
    // Both the list and its mask must be children of the container; a closing list counts as shown
    // until its animation ends.
    bool isShown(const ComboBox& box) const {
        return box.superview() == container && box.mask()->superview() == container;
    }

    TestHost host;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIView> container;
    std::shared_ptr<UIButton> anchor;
    std::shared_ptr<UIButton> lowerButton;
    int anchorTaps = 0;
    int lowerTaps = 0;
};

TEST_F(ComboBoxTest, TheListSlidesOutFromUnderTheAnchorAndBackUp) {
    auto box = open(4);
    // Four rows of 40 give 160 below the anchor's bottom at 44, and the mask covers the rest of
    // the container, 504 − 44 = 460.
    EXPECT_EQ(box->frame(), CGRectMake(0, 44, 320, 160));
    EXPECT_EQ(box->originY(), 44);
    EXPECT_EQ(box->mask()->frame(), CGRectMake(0, 44, 320, 460));
    EXPECT_EQ(box->mask()->alpha(), 1);
    // Stacked under the anchor: backdrop, list, anchor.
    const auto& order = container->subviews();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[1], box->mask());
    EXPECT_EQ(order[2], box);
    EXPECT_EQ(order[3], anchor);

    box->dismiss(true);
    // An animated close moves the list up by its own height, to 44 − 160 = −116, fades the mask at
    // once, and removes both views only after 0.3 s.
    EXPECT_EQ(box->frame(), CGRectMake(0, -116, 320, 160));
    EXPECT_EQ(box->mask()->alpha(), 0);
    EXPECT_TRUE(isShown(*box));
    host.advance(0.3);
    EXPECT_FALSE(box->superview());
    EXPECT_FALSE(box->mask()->superview());
}

TEST_F(ComboBoxTest, ListHeightIsBoundedByTheRoomBelowTheAnchorAndNeverNegative) {
    struct Case {
        size_t titles;
        double anchorBottom;
        double height;
    };
    // Twenty rows would need 800 but stop at 450 with 460 points free; with the anchor ending at
    // 500 or 600 the room is 4 or negative, and the height is 0.
    for (const auto& c : std::vector<Case>{{4, 44, 160}, {20, 44, 450}, {0, 44, 0}, {4, 500, 0}, {4, 600, 0}}) {
        SCOPED_TRACE(c.height);
        anchor->setFrame(CGRectMake(0, c.anchorBottom - 44, 320, 44));
        auto box = open(c.titles);
        EXPECT_EQ(box->frame(), CGRectMake(0, c.anchorBottom, 320, c.height));
        // Closed without animation so the next case starts with no list in the container.
        box->dismiss(false);
    }
}

TEST_F(ComboBoxTest, RowsAreThirtyPointsOnAnIPhone4S) {
    // With this machine identifier rows are 30 high, so four rows take 120; TearDown resets the
    // device for other tests.
    UIDevice::currentDevice()->setMachineIdentifier("iPhone4,1");
    auto box = open(4);
    EXPECT_EQ(box->rowHeight(), 30);
    EXPECT_EQ(box->frame().size.height, 120);
    UIDevice::currentDevice()->setMachineIdentifier("iPhone7,2");
    EXPECT_EQ(ComboBox::create(titlesCount(1))->rowHeight(), 40);
}

TEST_F(ComboBoxTest, ChoosingARowReportsItOnceAndClosesAtOnce) {
    for (bool implemented : {true, false}) {
        SCOPED_TRACE(implemented);
        auto listener = std::make_shared<ChoiceListener>(implemented);
        auto box = open(4, listener);
        // Settling lays out the table so the row's cell exists.
        host.settle();
        auto cell = std::dynamic_pointer_cast<ComboBoxCell>(box->tableView()->cellForRowAtIndexPath({0, 2}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->title(), "选项2");
        EXPECT_EQ(cell->textLabel()->text(), "选项2");

        host.selectRow(box->tableView(), NSIndexPath::indexPathForRow(2, 0));
        // Only a delegate that says it responds hears the choice, exactly once, and both views
        // leave the container with no wait.
        EXPECT_EQ(listener->chosen, implemented ? std::vector<int64_t>{2} : std::vector<int64_t>{});
        EXPECT_FALSE(box->superview());
        EXPECT_FALSE(box->mask()->superview());
    }
}

TEST_F(ComboBoxTest, WhileOpenTheBackdropTakesTouchesBelowTheAnchorAndATapClosesTheList) {
    auto listener = std::make_shared<ChoiceListener>(true);
    auto box = open(0, listener);  // an empty list: only the backdrop shows
    EXPECT_TRUE(host.tap(anchor));
    EXPECT_EQ(anchorTaps, 1);

    // Container y 300 is inside the mask's 44…504, so the lower button never sees this tap; the
    // list starts closing instead.
    EXPECT_TRUE(host.tap(lowerButton));  // lands on the backdrop
    EXPECT_EQ(lowerTaps, 0);
    EXPECT_EQ(box->frame(), CGRectMake(0, 44, 320, 0));  // slides up by its own height
    EXPECT_TRUE(isShown(*box));
    host.advance(0.3);
    EXPECT_FALSE(isShown(*box));
    EXPECT_TRUE(listener->chosen.empty());

    // Once the list is removed, the same tap reaches the lower button.
    EXPECT_TRUE(host.tap(lowerButton));
    EXPECT_EQ(lowerTaps, 1);
}

}  // namespace
