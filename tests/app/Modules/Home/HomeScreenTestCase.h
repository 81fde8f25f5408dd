#pragma once
#include <memory>
#include <vector>

#include "Common/ProjectCategoryItem.h"
#include "Common/ProjectList/ProjectCellNib.h"
#include "Common/XPMessageManager.h"
#include "Testing/TestHost.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UIWindow.h"
#include "app/ScreenTestCase.h"

// Home screens in windows of their own. Each test ends once the requests it started are answered and the
// pictures of the rows and banners (which load outside the request layer) have landed.
class HomeScreenTestCase : public ScreenTestCase {
protected:
    bool wantsNavigationRoot() const override { return false; }
    void SetUp() override {
        ScreenTestCase::SetUp();
        registerArchivableClasses();
        registerProjectCellNib();
    }
    void TearDown() override {
        waitForAnswers();
        std::vector<std::shared_ptr<UIView>> roots(windows.begin(), windows.end());
        // A screen covered by a pushed one is out of the window but still loads its pictures.
        if (navigation)
            for (const auto& screen : navigation->viewControllers())
                if (auto view = screen->viewIfLoaded()) roots.push_back(view);
        waitForPictures(roots);
        XPMessageManager::defaultManager()->resetForTesting();
        ScreenTestCase::TearDown();
    }

    std::shared_ptr<UIWindow> showInWindow(const std::shared_ptr<UIViewController>& controller) {
        windows.push_back(host->makeKeyWindow(controller));
        return windows.back();
    }

    std::vector<std::shared_ptr<UIWindow>> windows;
};
