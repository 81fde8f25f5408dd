/*
 * Checks that the tappable image view turns on user interaction, keeps one tap recognizer however
 * many times a target is added, sends each tap once with itself as the tapped view, and does not
 * keep its target alive.
 */
#include <gtest/gtest.h>

#include "Common/Views/XPClickEnableImageView.h"
#include "UIKit/UIGestureRecognizer.h"
#include "support/TestHome.h"

namespace {

class ClickEnableImageViewTest : public CarivoTestCase {};

struct Screen : NSObject {
    int taps = 0;
    XPClickEnableImageView* tappedView = nullptr;
};

// Fires every attached recognizer at (5, 5), inside the 40-point view.
void tap(XPClickEnableImageView& view) {
    for (const auto& recognizer : view.gestureRecognizers()) recognizer->recognizeAtPoint({5, 5});
}

TEST_F(ClickEnableImageViewTest, TapSendsTheActionToALivingTargetOnly) {
    auto view = XPClickEnableImageView::create({0, 0, 40, 40});
    auto screen = std::make_shared<Screen>();
    auto onTap = [](NSObject& target, XPClickEnableImageView& tapped) {
        auto& owner = dynamic_cast<Screen&>(target);
        ++owner.taps;
        owner.tappedView = &tapped;
    };
    view->addTarget(screen, onTap);
    view->addTarget(screen, onTap);
    EXPECT_TRUE(view->isUserInteractionEnabled());
    ASSERT_EQ(view->gestureRecognizers().size(), 1u);
    tap(*view);
    EXPECT_EQ(screen->taps, 1);
    EXPECT_EQ(screen->tappedView, view.get());

    // Dropping the test's only owner frees the target, so the view holds no strong reference to
    // it.
    std::weak_ptr<Screen> gone = screen;
    screen.reset();
    EXPECT_TRUE(gone.expired());
    tap(*view);  // nothing to send to
}

TEST_F(ClickEnableImageViewTest, WithoutAnActionATapDoesNothing) {
    auto view = XPClickEnableImageView::create({0, 0, 40, 40});
    auto screen = std::make_shared<Screen>();
    view->addTarget(screen, nullptr);
    tap(*view);
    EXPECT_EQ(screen->taps, 0);
}

}  // namespace
