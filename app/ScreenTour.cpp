#include "ScreenTour.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "AppDelegate.h"
#include "Common/Logging.h"
#include "Common/ProjectCategoryManager.h"
#include "Common/Request/XPNetworkManager.h"
#include "Common/RootViewController.h"
#include "Common/Views/ComboBox.h"
#include "Common/PageJumpManager.h"
#include "Common/Views/SortButton.h"
#include "Common/Views/SortView.h"
#include "Foundation/NSRunLoop.h"
#include "Common/Views/XPPageViewController.h"
#include "Modules/Home/CategoryHomeViewController.h"
#include "Modules/Home/HomePagedListViewController.h"
#include "Modules/Home/ProjectListViewController.h"
#include "Modules/Home/ProjectViewController.h"
#include "Modules/Home/SearchViewController.h"
#include "Render/ViewRenderer.h"
#include "Testing/TestHost.h"
#include "UIKit/UIApplicationMain.h"
#include "UIKit/UIControl.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UISearchBar.h"
#include "UIKit/UITableView.h"
#include "UIKit/UIWindow.h"

namespace {

// Lets requests, picture downloads and animations of the last step finish.
void settle(UIWindow& window) {
    auto& loop = NSRunLoop::main();
    loop.runUntil([] { return XPNetworkManager::requestCount() == 0; }, 15);
    loop.runUntil([] { return false; }, 1.0);
    window.layoutIfNeeded();
}

class Tour {
public:
    explicit Tour(std::string folder) : folder_(std::move(folder)) { std::filesystem::create_directories(folder_); }

    void show(const std::shared_ptr<UIWindow>& window, const std::string& name) {
        settle(*window);
        std::string path = folder_ + "/" + name + ".png";
        bool drawn = renderViewToPNG(*window, path);
        if (drawn) ++drawnCount_;
        std::printf("\n[%s] %s\n", name.c_str(), drawn ? path.c_str() : "(not drawn)");
        for (const auto& text : TestHost::visibleTexts(window)) std::printf("  %s\n", text.c_str());
    }

    // Where the pictures are and where the app's own diagnostics went.
    void printSummary() const {
        std::printf("\n%d screen pictures in %s (open them with an image viewer, e.g. xdg-open %s/home.png)\n",
                    drawnCount_, folder_.c_str(), folder_.c_str());
        std::printf("Debug log of the app: %s\n", debugLogPath().c_str());
        std::fflush(stdout);
    }

private:
    std::string folder_;
    int drawnCount_ = 0;
};

void chooseInComboBox(ProjectViewController& projects, int64_t button, int64_t row) {
    const auto& buttons = projects.sortBar()->buttons();
    if (button >= static_cast<int64_t>(buttons.size())) return;
    buttons[button]->sendActionsForControlEvents(UIControlEventTouchUpInside);
    if (auto box = projects.currentComboBox()) box->tableView()->tapRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
}

// Opens the first project of the home tab's current page, then the login screen from its detail.
void visitProjectDetail(Tour& tour, RootViewController& root, const std::shared_ptr<UIWindow>& window) {
    root.setSelectedIndex(0);
    auto home = root.homeViewController();
    auto pages = home ? home->pageViewController() : nullptr;
    auto page = std::dynamic_pointer_cast<HomePagedListViewController>(pages ? pages->currentChildVC() : nullptr);
    if (!page || !page->tableView()) return;
    page->tableView()->tapRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
    tour.show(window, "project-detail");
    auto navigation = home->navigationController();
    if (!navigation) return;
    PageJumpManager::goToLogin(navigation->topViewController().get(), true, [] {});
    tour.show(window, "login");
}

void search(SearchViewController& screen, const std::string& words) {
    auto bar = screen.searchBar();
    bar->setText(words);
    bar->searchButtonFromUser();
}

}  // namespace

int runScreenTour(const std::string& folder) {
    NSRunLoop::main().adoptCurrentThreadAsMain();
    Tour tour(folder);
    auto window = UIApplicationLaunch([] { return std::make_shared<AppDelegate>(); });
    auto root = std::dynamic_pointer_cast<RootViewController>(window->rootViewController());
    if (!root) {
        std::printf("no root tab bar controller\n");
        return 1;
    }
    tour.show(window, "home");

    root->setSelectedIndex(1);
    auto projects = root->projectViewController();
    tour.show(window, "projects");
    if (projects) {
        chooseInComboBox(*projects, 0, 1);  // the first real category
        tour.show(window, "projects-category");
        chooseInComboBox(*projects, 1, 1);  // the second sort order
        tour.show(window, "projects-category-sorted");

        auto list = projects->projectListVC();
        chooseInComboBox(*projects, 0, 0);  // the first category: several pages
        settle(*window);
        if (list && TestHost::loadMore(*list->tableView())) {
            settle(*window);
            list->tableView()->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(22, 0),
                                                      UITableViewScrollPosition::Top, false);
        }
        tour.show(window, "project-list-page-2");

        PageJumpManager::gotoSearchVC(projects.get());
        auto searchScreen = std::dynamic_pointer_cast<SearchViewController>(
            projects->navigationController() ? projects->navigationController()->topViewController() : nullptr);
        if (searchScreen) {
            search(*searchScreen, "助学");
            tour.show(window, "search-results");
            search(*searchScreen, "没有这样的项目");
            tour.show(window, "search-empty");
        }
    }
    visitProjectDetail(tour, *root, window);
    tour.printSummary();
    return 0;
}
