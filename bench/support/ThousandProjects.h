#pragma once
// A 1,000-project list as the app's lists show it, for the benchmarks that scroll one.
#include <memory>
#include <string>
#include <vector>

#include "CharityProject.h"
#include "Common/Request/ProjectListModel.h"
#include "DemoSeed.h"
#include "Modules/Home/ProjectTableAdaptor.h"
#include "Modules/Home/ProjectViewModel.h"
#include "ProjectJSON.h"
#include "UIKit/UIColor.h"
#include "UIKit/UITableView.h"
#include "UIKit/UIWindow.h"

namespace bench {

constexpr size_t kProjectCount = 1000;
constexpr double kNavigationBarHeight = 64;
// Pictures are asked of a loopback port nothing listens on: a cache miss fails at once, nothing leaves
// the machine.
inline const std::string kUnreachablePictureBase = "http://127.0.0.1:9";

// One list answer of 1,000 projects in the platform's list shape: the seeded demo projects repeated,
// each copy with its own id and title, their pictures at `pictureBase`.
inline JSON thousandProjectAnswer(const std::string& pictureBase = kUnreachablePictureBase) {
    const std::vector<CharityProject> seeded = DemoSeed::projects();
    std::vector<CharityProject> projects;
    projects.reserve(kProjectCount);
    for (size_t i = 0; i < kProjectCount && !seeded.empty(); ++i) {
        CharityProject project = seeded[i % seeded.size()];
        project.id = "bench-" + std::to_string(i);
        project.title = project.title + " 第" + std::to_string(i + 1) + "期";
        projects.push_back(std::move(project));
    }
    std::vector<const CharityProject*> listed;
    for (const auto& project : projects) listed.push_back(&project);
    return {{"success", true},
            {"totalCount", projects.size()},
            {"isEnd", true},
            {"data", ProjectJSON::listItems(listed, pictureBase)}};
}

struct ProjectListScreen {
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UITableView> table;
    std::shared_ptr<ProjectViewModel> viewModel;
    std::shared_ptr<ProjectTableAdaptor> adaptor;
};

// As the project list shows it below the navigation bar: a plain table with an empty footer.
inline ProjectListScreen makeProjectListScreen(const ProjectListModel& page) {
    ProjectListScreen screen;
    screen.window = UIWindow::create(CGRectMake(0, 0, 375, 667));
    screen.window->setBackgroundColor(UIColor::whiteColor());
    screen.table = std::make_shared<UITableView>(
        CGRectMake(0, kNavigationBarHeight, 375, 667 - kNavigationBarHeight), UITableViewStyle::Plain);
    screen.table->setTableFooterView(UIView::create(CGRectZero));
    screen.window->addSubview(screen.table);
    screen.viewModel = std::make_shared<ProjectViewModel>();
    screen.viewModel->refreshModel(page);
    screen.adaptor = ProjectTableAdaptor::create(screen.table, screen.viewModel);
    screen.window->makeKeyAndVisible();
    screen.adaptor->refreshTable();
    screen.window->layoutIfNeeded();
    return screen;
}

}  // namespace bench
