/*
 * Tests PageJumpManager's operations that open the text screen and the web screen. Each test
 * begins with a BaseViewController as the root of a fresh UINavigationController, with the main
 * bundle pointed at the app's resource folder. After an operation runs with the current screen,
 * pushedScreen checks that exactly one animated push happened and returns the pushed screen cast
 * to the expected class. Further tests use a bundle folder of their own for missing or unreadable
 * texts, call the operations with no navigation controller or with nullptr, and push from a child
 * screen.
 */
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Common/BaseViewController.h"
#include "Common/PageJumpManager.h"
#include "Common/TextViewController.h"
#include "Common/WebViewController.h"
#include "Foundation/NSFileManager.h"
#include "UIKit/NSBundle.h"
#include "UIKit/UINavigationController.h"
#include "support/AppResources.h"
#include "support/TestHome.h"

namespace {

// Reads the resource straight from disk, giving an empty string when the file is missing. This
// gives the expected text without going through PageJumpManager.
std::string resourceText(const std::string& fileName) {
    return NSFileManager::defaultManager().contentsAtPath(appResourcesFolder() + "/" + fileName).value_or("");
}

class NavigationTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        // The main bundle path is process-wide state, so TearDown clears it and later tests do not
        // read this folder.
        NSBundle::setMainBundlePath(appResourcesFolder());
        makeFreshStack();
    }
    // Replaces both the root screen and the navigation controller, so the recorded operations
    // start out empty.
    void makeFreshStack() {
        current = std::make_shared<BaseViewController>();
        navigation = UINavigationController::initWithRootViewController(current);
    }
    void TearDown() override {
        NSBundle::setMainBundlePath("");
        CarivoTestCase::TearDown();
    }

    // The single push the operation made: onto the current screen's stack, animated.
    template <class Screen>
    std::shared_ptr<Screen> pushedScreen() {
        // Two controllers means the root plus the single pushed screen.
        EXPECT_EQ(navigation->viewControllers().size(), 2u);
        const auto& operations = navigation->recordedOperations();
        EXPECT_EQ(operations.size(), 1u);
        // Returning early avoids calling front() on an empty list after the count check above has
        // already failed.
        if (operations.size() != 1) return nullptr;
        EXPECT_EQ(operations.front().kind, UINavigationController::OperationKind::Push);
        EXPECT_TRUE(operations.front().animated);
        // The recorded controller is held weakly, so it is locked before being compared with the
        // top screen.
        EXPECT_EQ(operations.front().controller.lock(), navigation->topViewController());
        // The cast gives null when the top screen is of another class, and callers then stop at
        // ASSERT_TRUE.
        auto screen = std::dynamic_pointer_cast<Screen>(navigation->topViewController());
        EXPECT_TRUE(screen) << "the pushed screen is of another class";
        return screen;
    }
    // A bundle folder of this test's own, holding the given texts.
    void useBundleWith(const std::vector<std::pair<std::string, std::string>>& files) {
        const std::string bundle = testHome() + "/Bundle";
        // An ASSERT inside this void helper ends only the helper, not the test that called it.
        ASSERT_TRUE(NSFileManager::defaultManager().createDirectoryAtPath(bundle, true));
        for (const auto& [name, bytes] : files)
            ASSERT_TRUE(NSFileManager::defaultManager().createFileAtPath(bundle + "/" + name, bytes));
        NSBundle::setMainBundlePath(bundle);
    }

    std::shared_ptr<BaseViewController> current;
    std::shared_ptr<UINavigationController> navigation;
};

TEST_F(NavigationTest, TextViewPushesTheTextScreenWithTitleAndText) {
    // The title and text arguments reach the screen unchanged.
    PageJumpManager::goToTextView(current.get(), "说明", "正文");
    auto screen = pushedScreen<TextViewController>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "说明");
    EXPECT_EQ(screen->text(), "正文");
}

TEST_F(NavigationTest, BundleTextsOpenInTheTextScreenWithTheirFixedTitles) {
    struct Case {
        std::function<void(UIViewController*)> operation;
        std::string title;
        std::string fileName;
    };
    const std::vector<Case> cases = {
        {PageJumpManager::goToDonateAgreement, "捐助声明", "DonateAgreement.txt"},
        {PageJumpManager::goToEula, "Carivo网用户条款", "Eula.txt"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.fileName);
        // Each case gets a fresh stack so that pushedScreen sees only this case's push.
        makeFreshStack();
        const std::string expectedText = resourceText(testCase.fileName);
        // An empty resource would make the text comparison match the result for a missing file, so
        // the resource must have content.
        ASSERT_FALSE(expectedText.empty());
        testCase.operation(current.get());
        auto screen = pushedScreen<TextViewController>();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->title(), testCase.title);
        EXPECT_EQ(screen->text(), expectedText);
    }
}

TEST_F(NavigationTest, MissingOrUnreadableBundleTextOpensAnEmptyTextScreen) {
    // The bundle holds only a DonateAgreement.txt that is not valid UTF-8, and it has no Eula.txt
    // at all. Both operations must still push a screen.
    useBundleWith({{"DonateAgreement.txt", std::string("\xC3\x28 not UTF-8", 13)}});
    // The stack is not reset, so the two pushes add up: one root plus two screens gives the count
    // of 3 checked below.
    for (const auto& operation : {PageJumpManager::goToEula, PageJumpManager::goToDonateAgreement}) {
        operation(current.get());
        auto screen = std::dynamic_pointer_cast<TextViewController>(navigation->topViewController());
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->text(), "");
        // The fixed title is set even when the text cannot be read.
        EXPECT_FALSE(screen->title().empty());
    }
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
}

TEST_F(NavigationTest, WebPushesTheWebScreenWithItsAddressBeforeItsViewLoads) {
    PageJumpManager::goToWeb(current.get(), "https://example.org/help.html");
    auto screen = pushedScreen<WebViewController>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->urlString(), "https://example.org/help.html");
    // The web screen holds only its address until its view loads.
    EXPECT_FALSE(screen->webView()) << "the page is created and loaded only when the view loads";
}

TEST_F(NavigationTest, NothingHappensWithoutANavigationController) {
    const std::vector<std::function<void(UIViewController*)>> operations = {
        [](UIViewController* vc) { PageJumpManager::goToTextView(vc, "t", "x"); },
        PageJumpManager::goToDonateAgreement,
        PageJumpManager::goToEula,
        [](UIViewController* vc) { PageJumpManager::goToWeb(vc, "https://example.org/"); },
    };
    // This screen has no navigation controller. Each operation is also called with nullptr, and
    // neither call may push or present anything.
    auto alone = std::make_shared<BaseViewController>();
    for (const auto& operation : operations) {
        operation(alone.get());
        operation(nullptr);
    }
    EXPECT_FALSE(alone->navigationController());
    EXPECT_FALSE(alone->presentedViewController());
    EXPECT_TRUE(alone->childViewControllers().empty());
    // The fixture's own stack must stay untouched as well.
    EXPECT_TRUE(navigation->recordedOperations().empty());
}

TEST_F(NavigationTest, ChildScreenPushesOntoItsContainersNavigationController) {
    auto child = std::make_shared<BaseViewController>();
    // The child sits inside the current screen, which is on the stack. goToWeb must push onto that
    // stack even though the child itself was never pushed.
    current->addChildViewController(child);
    child->didMoveToParentViewController(current.get());
    PageJumpManager::goToWeb(child.get(), "https://example.org/about.html");
    auto screen = pushedScreen<WebViewController>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->urlString(), "https://example.org/about.html");
}

}  // namespace
