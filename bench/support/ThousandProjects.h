#pragma once
// A 1,000-project list as the app's lists show it, for the benchmarks that scroll one.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CharityProject.h"
#include "Common/ProjectList/ProjectCell.h"
#include "Common/ProjectList/ProjectViewModel.h"
#include "Common/Request/ProjectListModel.h"
#include "Common/Views/XPImageView.h"
#include "DemoSeed.h"
#include "Foundation/NSRunLoop.h"
#include "Modules/Home/ProjectTableAdaptor.h"
#include "ProjectJSON.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"
#include "UIKit/UITableView.h"
#include "UIKit/UIWindow.h"

namespace bench {

constexpr size_t kProjectCount = 1000;
constexpr double kNavigationBarHeight = 64;
// Project ids the local platform draws pictures for ("project-" and up to six digits): 900000, 900001...
constexpr size_t kFirstProjectId = 900000;

// One list answer of 1,000 projects in the platform's list shape: the seeded demo projects repeated,
// each copy with its own id and title, their pictures at `pictureBase` (the local platform's address).
inline JSON thousandProjectAnswer(const std::string& pictureBase) {
    const std::vector<CharityProject> seeded = DemoSeed::projects();
    std::vector<CharityProject> projects;
    projects.reserve(kProjectCount);
    for (size_t i = 0; i < kProjectCount && !seeded.empty(); ++i) {
        CharityProject project = seeded[i % seeded.size()];
        project.id = std::to_string(kFirstProjectId + i);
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
    screen.table = std::make_shared<UITableView>(CGRectMake(0, kNavigationBarHeight, 375, 667 - kNavigationBarHeight),
                                                 UITableViewStyle::Plain);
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

// The rows whose picture has arrived on screen (shown, or fading in over the placeholder), gathered
// frame by frame from the visible cells.
class PictureTally {
public:
    void noteVisibleRows(const UITableView& table) {
        for (const auto& cell : table.visibleCells()) {
            const auto* row = dynamic_cast<const ProjectCell*>(cell.get());
            if (!row || !row->imageV || !showsPicture(*row->imageV)) continue;
            if (auto indexPath = table.indexPathForCell(*cell)) rows_.insert(indexPath->row);
        }
    }
    size_t count() const { return rows_.size(); }

private:
    // The placeholder is a one-point image; a picture is far larger.
    static bool isPicture(const std::shared_ptr<UIImage>& image) {
        return image && image->size().width > 1 && image->size().height > 1;
    }
    static bool showsPicture(XPImageView& view) {
        if (isPicture(view.image())) return true;
        auto overlay = std::dynamic_pointer_cast<UIImageView>(view.viewWithTag(XPImageView::kFadeOverlayTag));
        return overlay && isPicture(overlay->image());
    }
    std::set<int64_t> rows_;
};

// Turns the main loop until the visible rows' pictures arrived (or ten seconds passed), then lets their
// fade-ins end; the number that arrived.
inline size_t waitForVisiblePictures(ProjectListScreen& screen) {
    PictureTally pictures;
    const size_t visible = screen.table->indexPathsForVisibleRows().size();
    NSRunLoop::main().runUntil(
        [&] {
            screen.window->layoutIfNeeded();
            pictures.noteVisibleRows(*screen.table);
            return pictures.count() >= visible;
        },
        10);
    NSRunLoop::main().runUntil([] { return false; }, 0.4);
    pictures.noteVisibleRows(*screen.table);
    return pictures.count();
}

}  // namespace bench
