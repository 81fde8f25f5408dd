/*
 * Sets up and tears down what each screen test runs in. SetUp points the app's resources at the
 * source tree, through an environment variable and the main bundle path, clears the toast manager
 * and installs the network activity indicator. It then makes a TestHost and, unless the suite
 * declines, a plain root screen inside a navigation controller shown as the key window. TearDown
 * drops the screens, stops the server, waits for background work and then undoes the SetUp steps.
 * The wait helpers poll through waitFor and then settle the host's layout, and the toast helpers
 * compare the message manager's count before and after an action.
 */
#include "app/ScreenTestCase.h"

#include <cstdlib>

#include "AppDelegate.h"
#include "Common/Request/XPNetworkManager.h"
#include "Common/Views/XPImageView.h"
#include "Common/XPMessageManager.h"
#include "Foundation/Dispatch.h"
#include "Foundation/NSRunLoop.h"
#include "UIKit/NSBundle.h"
#include "UIKit/UIApplication.h"
#include "support/AppResources.h"

const std::string& ScreenTestCase::resourcesFolder() { return appResourcesFolder(); }

void ScreenTestCase::SetUp() {
    AppTestCase::SetUp();
    // The last argument 1 overwrites any value left in the process environment.
    setenv("CARIVO_RESOURCES", resourcesFolder().c_str(), 1);
    NSBundle::setMainBundlePath(resourcesFolder());
    XPMessageManager::defaultManager()->resetForTesting();
    AppDelegate::installNetworkActivityIndicator();  // as start-up does
    host = std::make_unique<TestHost>();
    // A suite that answers false keeps root and navigation null and gets no key window; it builds
    // its own.
    if (!wantsNavigationRoot()) return;
    root = std::make_shared<BaseViewController>();
    navigation = makeNavigation(root);
    host->makeKeyWindow(navigation);
}

void ScreenTestCase::TearDown() {
    // The screens go first, so their views are gone before the server stops and leftover work is
    // waited for.
    root.reset();
    navigation.reset();
    host.reset();
    // Picture downloads and cache reads of the screens may still be finishing on other threads; let them
    // end (their views are gone) before the next test. A request held unanswered ends as the server stops.
    server->stop();
    waitForBackgroundWork();
    XPMessageManager::defaultManager()->resetForTesting();
    // Clears the activity handler so the next test starts without one from this test.
    XPNetworkManager::setActivityHandler(nullptr);
    NSBundle::setMainBundlePath("");
    unsetenv("CARIVO_RESOURCES");
    AppTestCase::TearDown();
}

std::shared_ptr<UINavigationController> ScreenTestCase::makeNavigation(
    const std::shared_ptr<UIViewController>& rootScreen) {
    return UINavigationController::initWithRootViewController(rootScreen);
}

bool ScreenTestCase::waitForAnswers() {
    const bool answered = waitFor([] { return XPNetworkManager::requestCount() == 0; });
    EXPECT_TRUE(answered) << "a request of the app is still running";
    // Lays out even after a time-out, so the caller checks a settled screen either way.
    host->settle();
    return answered;
}

bool ScreenTestCase::waitForNetworkIdle() {
    const bool idle = waitFor([] { return !UIApplication::sharedApplication()->isNetworkActivityIndicatorVisible(); });
    EXPECT_TRUE(idle) << "the network activity indicator is still on";
    host->settle();
    return idle;
}

void ScreenTestCase::waitForPictures(const std::vector<std::shared_ptr<UIView>>& roots) {
    auto downloading = [&] {
        for (const auto& view : roots)
            for (const auto& picture : TestHost::findViews<XPImageView>(view))
                if (picture->downloadImageTask()) return true;
        return false;
    };
    // A cache read that finds nothing starts a download when its result is taken on the main thread.
    const auto settled = [&] { return !downloading() && dispatch_global_queue_unfinished_count() == 0; };
    bool done = false;
    // At most 20 rounds. Running what the loads posted can start new downloads (a cache miss), so
    // the state is checked again after that run. Done only when it still holds, for example after
    // round 2 if round 1's posted reads started a download that has since ended.
    for (int round = 0; round < 20 && !done; ++round) {
        if (!waitFor(settled)) break;
        NSRunLoop::main().runPending();  // what the last downloads and cache reads posted
        done = settled();
    }
    EXPECT_TRUE(done) << "pictures are still loading";
}

std::vector<std::string> ScreenTestCase::toasts() { return XPMessageManager::requestedMessages(); }

std::string ScreenTestCase::lastToast() {
    auto shown = toasts();
    // With no toast yet this gives an empty string.
    return shown.empty() ? "" : shown.back();
}

std::string ScreenTestCase::waitForToastAfter(size_t before) {
    // On time-out this returns at once without settling. Otherwise index `before` is the first new
    // toast: with before = 2 and three toasts, it is the third.
    if (!waitFor([&] { return toasts().size() > before; })) return "";
    host->settle();
    return toasts()[before];
}

void ScreenTestCase::tapAndWaitForToast(const std::shared_ptr<UIView>& view) {
    // The count is taken before the tap, so any toast the tap brings counts as new.
    const size_t before = toasts().size();
    // On failure the ASSERT leaves the method, so no wait follows a tap that did not land.
    ASSERT_TRUE(host->tap(view));
    ASSERT_TRUE(waitFor([&] { return toasts().size() > before; }));
    host->settle();
}
