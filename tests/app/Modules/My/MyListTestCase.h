#pragma once
#include <memory>
#include <string>

#include "Common/UserManager.h"
#include "MainStoryboard.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UITableView.h"
#include "UserStore.h"
#include "app/ScreenTestCase.h"

// A user-centre list test: the demo user logged in with a real session, and helpers that open a list
// screen through its navigation operation and drive its paging.
class MyListTestCase : public ScreenTestCase {
protected:
    void SetUp() override {
        ScreenTestCase::SetUp();
        registerMainStoryboard();
        auto outcome = server->users().passwordLogin(UserStore::demoPhone, UserStore::demoPassword);
        UserManager::defaultManager()->setAccessToken(outcome.accessToken);
        userId = outcome.user.id;
    }

    // Opens the screen with the navigation operation and waits for its first page.
    template <class Screen>
    std::shared_ptr<Screen> openList(void (*jump)(UIViewController*)) {
        jump(root.get());
        host->settle();
        auto screen = std::dynamic_pointer_cast<Screen>(navigation->topViewController());
        if (screen) waitForNetworkIdle();
        return screen;
    }
    void loadMore(const std::shared_ptr<UITableView>& table) {
        ASSERT_TRUE(TestHost::loadMore(*table));
        waitForNetworkIdle();
    }
    void pull(const std::shared_ptr<UITableView>& table) {
        TestHost::pullToRefresh(*table);
        waitForNetworkIdle();
    }
    // "pageStart" of the latest request to the endpoint.
    std::string lastPageAsked(const char* endpoint) const {
        return JSON::parse(server->requestsTo(endpoint).back().body)["pageStart"];
    }

    std::string userId;
};
