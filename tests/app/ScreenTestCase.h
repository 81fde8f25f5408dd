#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Common/BaseViewController.h"
#include "Testing/TestHost.h"
#include "UIKit/UINavigationController.h"
#include "support/AppTestCase.h"

class UIView;

// A screen test: the app's resources from the source tree, a fresh toast manager and a test host whose
// key window shows a navigation controller around a plain root screen.
class ScreenTestCase : public AppTestCase {
protected:
    void SetUp() override;
    void TearDown() override;

    // Suites that build their own navigation stack later answer false.
    virtual bool wantsNavigationRoot() const { return true; }
    // The navigation controller around the root screen: a plain one unless the suite wants the app's own.
    virtual std::shared_ptr<UINavigationController> makeNavigation(const std::shared_ptr<UIViewController>& rootScreen);

    static const std::string& resourcesFolder();

    // Runs the loop until no request of the app is running, then lays out; false (and a failure) on time-out.
    bool waitForAnswers();
    // Runs the loop until the network activity indicator is off, then lays out; false (and a failure) on time-out.
    bool waitForNetworkIdle();
    // Runs the loop until no picture view under the roots is loading and what their loads posted has run.
    void waitForPictures(const std::vector<std::shared_ptr<UIView>>& roots);

    // The toasts asked for so far, oldest first.
    static std::vector<std::string> toasts();
    static std::string lastToast();
    // Runs the loop until more than `before` toasts were asked for; the first new one, or "" on time-out.
    std::string waitForToastAfter(size_t before);
    // Taps the view and waits for the toast it brings.
    void tapAndWaitForToast(const std::shared_ptr<UIView>& view);

    std::unique_ptr<TestHost> host;
    std::shared_ptr<BaseViewController> root;
    std::shared_ptr<UINavigationController> navigation;
};
