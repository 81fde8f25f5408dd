#include "app/ScreenTestCase.h"

#include <cstdlib>
#include <filesystem>

#include "AppDelegate.h"
#include "Common/Request/XPNetworkManager.h"
#include "Common/XPMessageManager.h"
#include "UIKit/NSBundle.h"

const std::string& ScreenTestCase::resourcesFolder() {
    static const std::string folder =
        (std::filesystem::path(__FILE__).parent_path() / "../../app/Resources").lexically_normal().string();
    return folder;
}

void ScreenTestCase::SetUp() {
    AppTestCase::SetUp();
    setenv("CARIVO_RESOURCES", resourcesFolder().c_str(), 1);
    NSBundle::setMainBundlePath(resourcesFolder());
    XPMessageManager::defaultManager()->resetForTesting();
    AppDelegate::installNetworkActivityIndicator();  // as start-up does
    host = std::make_unique<TestHost>();
    if (!wantsNavigationRoot()) return;
    root = std::make_shared<BaseViewController>();
    navigation = UINavigationController::initWithRootViewController(root);
    host->makeKeyWindow(navigation);
}

void ScreenTestCase::TearDown() {
    root.reset();
    navigation.reset();
    host.reset();
    // Picture downloads of the screens may still be finishing on the session's thread; let them end
    // (their views are gone) before the process does.
    (void)waitFor([] { return false; }, 0.15);
    XPMessageManager::defaultManager()->resetForTesting();
    XPNetworkManager::setActivityHandler(nullptr);
    NSBundle::setMainBundlePath("");
    unsetenv("CARIVO_RESOURCES");
    AppTestCase::TearDown();
}
