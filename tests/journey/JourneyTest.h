#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Testing/TestHost.h"
#include "journey/PlatformProcess.h"
#include "support/TestHome.h"

class RootViewController;
class UINavigationController;
class UIImage;
class UITextField;
class UIViewController;
class UIWindow;

// The app launched in this process as the system would, against the platform server running as its own
// process, driven as a person does: taps on what is shown, typing into fields found by their
// placeholder, and checks of the texts on screen and the screen's title.
class JourneyTest : public CarivoTestCase {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the app (again) on the test's home folder; the previous run's windows are gone first.
    void launchApp();
    void quitApp();

    // --- What a person sees ---------------------------------------------------------------------------
    std::vector<std::string> textsOnScreen() const;
    bool seesText(const std::string& text) const;
    // The title of the screen on top of the selected tab.
    std::string screenTitle() const;
    std::shared_ptr<UINavigationController> currentNavigation() const;
    std::shared_ptr<UIViewController> currentScreen() const;
    // The picture of the user's face on the "我的" tab; nothing without one.
    std::shared_ptr<UIImage> userFace() const;
    // Toasts shown since the launch.
    static std::vector<std::string> toasts();
    static std::string lastToast();
    // Waits for the toast, for answers that come back through another app (a payment).
    bool waitForToast(const std::string& text);

    // --- What a person does ---------------------------------------------------------------------------
    void settle();
    bool tapTab(const std::string& title);
    bool tapButton(const std::string& title);
    bool tapRightBarButton(const std::string& title);
    // The first visible field whose placeholder is `placeholder`.
    std::shared_ptr<UITextField> field(const std::string& placeholder) const;
    std::shared_ptr<UITextField> firstField() const;
    bool typeInto(const std::string& placeholder, const std::string& text);
    // Taps the first visible table row showing `text`.
    bool tapRowShowing(const std::string& text);
    // A pull past the top of the first list on screen.
    void pullToRefresh();
    // The back button of the navigation bar.
    void goBack();
    // The button of that title in the action sheet on screen.
    bool chooseInSheet(const std::string& title);
    // Picks the picture in the image picker on screen.
    bool pickPicture(const std::shared_ptr<UIImage>& picture);

    PlatformProcess platform;
    std::unique_ptr<TestHost> host;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<RootViewController> root;
};
