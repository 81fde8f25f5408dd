#include "journey/JourneyTestCase.h"

#include <algorithm>
#include <cstdlib>

#include "AppDelegate.h"
#include "Common/ProjectCategoryManager.h"
#include "Common/Views/XPImageView.h"
#include "Common/XPMessageManager.h"
#include "Foundation/NSRunLoop.h"
#include "MainStoryboard.h"
#include "Modules/My/MyUserInfoCell.h"
#include "RootViewController.h"
#include "SDK/SDKStandIns.h"
#include "UIKit/NSBundle.h"
#include "UIKit/UIActionSheet.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIApplicationMain.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImagePickerController.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UINavigationItem.h"
#include "UIKit/UITabBarItem.h"
#include "UIKit/UITableView.h"
#include "UIKit/UITextField.h"
#include "UIKit/UIWindow.h"
#include "support/AppResources.h"
#include "support/BackgroundWork.h"

namespace {

// The match must be exact and whole, not a substring.
bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace

void JourneyTestCase::SetUp() {
    CarivoTestCase::SetUp();
    // If the platform does not start, the fatal assertion ends SetUp here and none of the
    // environment is set.
    ASSERT_TRUE(platform.start()) << platform.error();
    const std::string base = platform.baseURL();
    // All three bases share the platform's base URL, each with its own path.
    setenv("CARIVO_API_BASE_URL", (base + "/opennews/").c_str(), 1);
    setenv("CARIVO_ATTACHMENT_BASE_URL", (base + "/files/original").c_str(), 1);
    setenv("CARIVO_WEB_BASE_URL", base.c_str(), 1);
    setenv("CARIVO_RESOURCES", appResourcesFolder().c_str(), 1);
    NSBundle::setMainBundlePath(appResourcesFolder());
    registerMainStoryboard();
}

void JourneyTestCase::TearDown() {
    // The app's windows and host go before background work is drained and the platform stops.
    quitApp();
    // Picture downloads of the last screens may still be ending on the session's thread.
    waitForBackgroundWork();
    XPMessageManager::defaultManager()->resetForTesting();
    NSBundle::setMainBundlePath("");
    for (const char* name :
         {"CARIVO_API_BASE_URL", "CARIVO_ATTACHMENT_BASE_URL", "CARIVO_WEB_BASE_URL", "CARIVO_RESOURCES"})
        unsetenv(name);
    // The platform stops only after the app is gone and its background work has ended.
    platform.stop();
    CarivoTestCase::TearDown();
}

void JourneyTestCase::launchApp() {
    // The previous run is torn down before the home folder and shared state change under it.
    quitApp();
    // A new process reads everything from the home folder again.
    switchHome(testHome());
    SDKStandIns::resetAllForTesting();
    XPMessageManager::defaultManager()->resetForTesting();
    ProjectCategoryManager::resetForTesting();
    UIApplication::resetForTesting();
    host = std::make_unique<TestHost>();
    window = UIApplicationLaunch([] { return std::make_shared<AppDelegate>(); });
    // This is null when the window's root is not a RootViewController, and the queries built on it
    // then find no screen.
    root = std::dynamic_pointer_cast<RootViewController>(window->rootViewController());
    settle();
}

void JourneyTestCase::quitApp() {
    if (window) {
        // The screens are detached and the window hidden before it is released. With no window,
        // only the pointers are reset, so calling this twice is harmless.
        window->setRootViewController(nullptr);
        window->setHidden(true);
    }
    root.reset();
    window.reset();
    host.reset();
}

std::vector<std::string> JourneyTestCase::textsOnScreen() const { return TestHost::visibleTexts(window); }

bool JourneyTestCase::seesText(const std::string& text) const { return contains(textsOnScreen(), text); }

std::shared_ptr<UINavigationController> JourneyTestCase::currentNavigation() const {
    // Gives null when there is no root or the selected tab is not a navigation controller.
    return std::dynamic_pointer_cast<UINavigationController>(root ? root->selectedViewController() : nullptr);
}

std::shared_ptr<UIViewController> JourneyTestCase::currentScreen() const {
    auto navigation = currentNavigation();
    return navigation ? navigation->topViewController() : nullptr;
}

std::string JourneyTestCase::screenTitle() const {
    auto screen = currentScreen();
    return screen ? screen->title() : "";
}

std::vector<std::string> JourneyTestCase::toasts() { return XPMessageManager::requestedMessages(); }

std::string JourneyTestCase::lastToast() {
    const auto shown = toasts();
    return shown.empty() ? "" : shown.back();
}

bool JourneyTestCase::waitForToast(const std::string& text) {
    // Waits up to 60 seconds and settles whether or not the toast came.
    const bool shown = host->runUntil([&] { return contains(toasts(), text); }, 60);
    settle();
    return shown;
}

// A transfer still running records a non-fatal failure, and the test goes on.
void JourneyTestCase::settle() { EXPECT_TRUE(host->waitUntilSettled()) << "a transfer did not end"; }

bool JourneyTestCase::tapTab(const std::string& title) {
    const auto& tabs = root->viewControllers();
    for (size_t index = 0; index < tabs.size(); ++index) {
        auto screen = tabs[index];
        if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(screen))
            if (!navigation->viewControllers().empty()) screen = navigation->viewControllers().front();
        auto item = screen->tabBarItem();
        if (item && item->title() == title) {
            root->tapTab(index);
            settle();
            return true;
        }
    }
    // No tab with that title: nothing is tapped and nothing settles.
    return false;
}

bool JourneyTestCase::tapButton(const std::string& title) {
    bool tapped = host->tapButtonWithTitle(window, title);
    settle();
    return tapped;
}

bool JourneyTestCase::tapRightBarButton(const std::string& title) {
    auto screen = currentScreen();
    auto item = screen ? screen->navigationItem()->rightBarButtonItem() : nullptr;
    // With no screen, no right item or a different title, nothing is performed or settled.
    if (!item || item->title() != title) return false;
    item->performAction();
    settle();
    return true;
}

std::shared_ptr<UITextField> JourneyTestCase::field(const std::string& placeholder) const {
    for (const auto& candidate : TestHost::findViews<UITextField>(window)) {
        // Takes the first field in findViews order that has this placeholder and is visible on
        // screen.
        if (candidate->placeholder() == placeholder && TestHost::isVisibleOnScreen(*candidate)) return candidate;
    }
    return nullptr;
}

std::shared_ptr<UITextField> JourneyTestCase::firstField() const {
    for (const auto& candidate : TestHost::findViews<UITextField>(window)) {
        if (TestHost::isVisibleOnScreen(*candidate)) return candidate;
    }
    return nullptr;
}

bool JourneyTestCase::typeInto(const std::string& placeholder, const std::string& text) {
    // Settles even when typing did not happen, for example when no field matched.
    bool typed = host->typeText(field(placeholder), text);
    settle();
    return typed;
}

bool JourneyTestCase::tapRowShowing(const std::string& text) {
    bool tapped = host->tapRowShowing(window, text);
    settle();
    return tapped;
}

void JourneyTestCase::pullToRefresh() {
    for (const auto& table : TestHost::findViews<UITableView>(window)) {
        if (!TestHost::isVisibleOnScreen(*table)) continue;
        TestHost::pullToRefresh(*table);
        // Only the first visible table is pulled, and the settle runs even when none is found.
        break;
    }
    settle();
}

void JourneyTestCase::goBack() {
    // With no navigation nothing is popped, but it still settles.
    if (auto navigation = currentNavigation()) navigation->popViewControllerAnimated(true);
    settle();
}

bool JourneyTestCase::chooseInSheet(const std::string& title) {
    // Without a sheet on top, or a button of that title, it returns false without settling.
    if (!UIActionSheet::topSheet() || !host->tapPresentedButton(title)) return false;
    settle();
    return true;
}

bool JourneyTestCase::pickPicture(const std::shared_ptr<UIImage>& picture) {
    auto navigation = currentNavigation();
    auto screen = currentScreen();
    // The picker is looked for on the navigation controller first, then on its top screen.
    auto picker = std::dynamic_pointer_cast<UIImagePickerController>(navigation ? navigation->presentedViewController()
                                                                                : nullptr);
    if (!picker && screen)
        picker = std::dynamic_pointer_cast<UIImagePickerController>(screen->presentedViewController());
    if (!picker) return false;
    picker->pickImage(picture);
    settle();
    return true;
}

std::shared_ptr<UIImage> JourneyTestCase::userFace() const {
    for (const auto& cell : TestHost::findViews<MyUserInfoCell>(window)) {
        // The first visible user-info cell with a face view gives the result, which is that view's
        // image and may itself be null.
        if (TestHost::isVisibleOnScreen(*cell) && cell->faceV) return cell->faceV->image();
    }
    return nullptr;
}
