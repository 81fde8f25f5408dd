#pragma once
#include <memory>

#include "UIKit/UINavigationController.h"
#include "app/ScreenTestCase.h"

// A screen test of the Carivo screens: waits for the app's requests and finds the screen on top.
class CarivoScreenTestCase : public ScreenTestCase {
protected:
    // The screen on top of the test's navigation stack once a jump pushed it; its first answer is
    // awaited when asked.
    template <class Screen>
    std::shared_ptr<Screen> pushedScreen(bool waitForAnswer) {
        host->settle();
        auto screen = std::dynamic_pointer_cast<Screen>(navigation->topViewController());
        EXPECT_TRUE(screen);
        if (screen && waitForAnswer) waitForAnswers();
        return screen;
    }
};
