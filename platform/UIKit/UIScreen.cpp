/*
 * Holds one process-wide main screen, made on first use. resetForTesting restores it to 375 × 667
 * at scale 2 with no native scale, and applicationFrame drops the status bar.
 */
#include "UIScreen.h"

#include "UIBarHeights.h"

namespace {
std::shared_ptr<UIScreen>& mainSlot() {
    static auto screen = std::make_shared<UIScreen>();
    return screen;
}
}  // namespace

std::shared_ptr<UIScreen> UIScreen::mainScreen() { return mainSlot(); }

void UIScreen::resetForTesting() {
    auto screen = mainSlot();
    screen->bounds_ = {{0, 0}, {375, 667}};
    screen->scale_ = 2;
    screen->nativeScale_ = 0;
}

// The whole screen less the status bar.
CGRect UIScreen::applicationFrame() const {
    return CGRectMake(0, UIStatusBarHeight, bounds_.size.width, bounds_.size.height - UIStatusBarHeight);
}
