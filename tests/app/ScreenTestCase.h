#pragma once
#include <memory>
#include <string>

#include "Common/BaseViewController.h"
#include "Testing/TestHost.h"
#include "UIKit/UINavigationController.h"
#include "support/AppTestCase.h"

// A screen test: the app's resources from the source tree, a fresh toast manager and a test host whose
// key window shows a navigation controller around a plain root screen.
class ScreenTestCase : public AppTestCase {
protected:
    void SetUp() override;
    void TearDown() override;

    // Suites that build their own navigation stack later answer false.
    virtual bool wantsNavigationRoot() const { return true; }

    static const std::string& resourcesFolder();

    std::unique_ptr<TestHost> host;
    std::shared_ptr<BaseViewController> root;
    std::shared_ptr<UINavigationController> navigation;
};
