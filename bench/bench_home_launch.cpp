// Launch to the first laid-out home screen from the stored first page: the root built from the main
// storyboard, put into a screen-sized key window and laid out until the hot-spot page shows its rows.
// The platform answers only after seconds, so the timed part is what a returning user sees before any
// answer arrives: the stored categories and first pages, with their pictures from the image cache.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "Common/AppTheme.h"
#include "Common/CacheManager.h"
#include "Common/ImageCache.h"
#include "Common/ProjectCategoryItem.h"
#include "Common/Request/ApiPaths.h"
#include "Common/Request/XPNetworkManager.h"
#include "Common/RootViewController.h"
#include "Common/Views/XPPageViewController.h"
#include "Foundation/NSJSONSerialization.h"
#include "Foundation/NSPathUtilities.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSUserDefaults.h"
#include "Modules/Home/CategoryHomeViewController.h"
#include "Modules/Home/HotspotViewController.h"
#include "Modules/Home/ProjectCellNib.h"
#include "PlatformServer.h"
#include "Resources/Storyboard/MainStoryboard.h"
#include "UIKit/NSBundle.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIStoryboard.h"
#include "UIKit/UITableView.h"
#include "UIKit/UIWindow.h"

#include "support/BenchSupport.h"

namespace {

using bench::BenchmarkHome;
using bench::resourcesFolder;
using bench::SilencedStderr;

constexpr double kSlowAnswerSeconds = 5;
constexpr int kBannerProjects = 4;
constexpr int kRowProjects = 20;  // one full first page
constexpr int kMaxLayoutPasses = 4;

struct StoredCategory {
    const char* name;
    const char* title;
};
// As the home answer leaves them: the hot-spot entry first, then the platform's categories.
const StoredCategory kCategories[] = {
    {"HOTSPOT-CARE", "热点"}, {"EDUCATION", "助学"}, {"MEDICAL", "医疗救助"}, {"ELDERLY", "关爱老人"}, {"DISASTER", "灾害救援"},
};

std::string picturePath(const std::string& category, int index) {
    return "/images/bench-" + category + "-" + std::to_string(index) + ".png";
}

JSON projectJSON(const std::string& category, int index, const std::string& pictureAddress) {
    const std::string id = category + "-" + std::to_string(index);
    return {{"id", id},
            {"title", "爱心助学计划 第" + std::to_string(index) + "期：山区儿童的营养午餐"},
            {"summary", "为山区学校的孩子们提供营养午餐、冬衣和学习用品，帮助他们完成学业。每一份捐赠都会公开使用明细。"},
            {"status", "DONATING"},
            {"categoryName", category},
            {"targetAmount", 100000},
            {"raisedAmount", 4200 + index * 37},
            {"myTotalDonationAmount", 4200 + index * 37},
            {"myTotalDonationCount", 0},
            {"totalDonationCount", 120 + index},
            {"attachments", JSON::array({{{"filePath", pictureAddress}}})}};
}

// A first page in the shape of the platform's page-1 answer, as the pages store it.
JSON firstPageAnswer(const std::string& category, const std::string& baseURL) {
    JSON banner = JSON::array();
    JSON rows = JSON::array();
    for (int i = 0; i < kBannerProjects; ++i) banner.push_back(projectJSON(category, 100 + i, baseURL + picturePath(category, 100 + i)));
    for (int i = 0; i < kRowProjects; ++i) rows.push_back(projectJSON(category, i, baseURL + picturePath(category, i)));
    return {{"success", true},
            {"hasMore", true},
            {"recommendedCharityProjects", banner},
            {"charityProjects", rows},
            {"stickCharityProjects", JSON::array()},
            {"hotCharityProjects", JSON::array()}};
}

// What a previous launch left: the category list, each category's first page and the pictures of both.
void storePreviousLaunch(PlatformServer& server) {
    auto cache = CacheManager::defaultCacheManager();
    ArchiveValue::Array categories;
    for (const auto& [name, title] : kCategories) categories.emplace_back(ProjectCategoryItem::create(name, title));
    cache->saveData(ArchiveValue(std::move(categories)), homeCategoryCacheKey);

    auto picture = ImageCache::imageWithColor(UIColor::create(0.85, 0.55, 0.3), CGRectMake(0, 0, 160, 120));
    for (const auto& [name, title] : kCategories) {
        const bool hotspot = name == hotspotCategoryName;
        const std::string key = (hotspot ? hotspotCacheKeyPre : homeCacheKeyPre) + name;
        cache->saveData(ArchiveValue::fromJSON(firstPageAnswer(name, server.baseURL())), key);
        for (int i = 0; i < kRowProjects; ++i) ImageCache::save(picture, server.baseURL() + picturePath(name, i));
        for (int i = 100; i < 100 + kBannerProjects; ++i) ImageCache::save(picture, server.baseURL() + picturePath(name, i));
    }
}

// Every answer the launch asks for arrives long after the timed part; a picture that is somehow not
// found in the cache fails at once instead of being drawn.
void scriptSlowPlatform(PlatformServer& server) {
    for (const auto& path : {getHomePath, getHotAndStickProjectsPath, getHomeProjectsPath, getAllCategoriesPath,
                             getCharityProjectsByCategoryPath})
        server.script(path, ScriptedAnswer::slowed(kSlowAnswerSeconds));
    for (const auto& [name, title] : kCategories) {
        for (int i = 0; i < kRowProjects; ++i) server.script(picturePath(name, i), ScriptedAnswer::dropped());
        for (int i = 100; i < 100 + kBannerProjects; ++i) server.script(picturePath(name, i), ScriptedAnswer::dropped());
    }
}

std::shared_ptr<HotspotViewController> hotspotPage(const std::shared_ptr<UIViewController>& root) {
    auto tabs = std::dynamic_pointer_cast<RootViewController>(root);
    auto home = tabs ? tabs->homeViewController() : nullptr;
    auto pages = home ? home->pageViewController() : nullptr;
    if (!pages || pages->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<HotspotViewController>(pages->viewControllers().front());
}

// Rows of the hot-spot page's table that have a cell inside the table's visible area.
size_t laidOutRows(const std::shared_ptr<UIViewController>& root) {
    auto page = hotspotPage(root);
    auto table = page ? page->tableView() : nullptr;
    if (!table || table->bounds().size.height <= 0) return 0;
    return table->indexPathsForVisibleRows().size();
}

// The main loop runs what the launch queued (cache reads of pictures, refresh headers) and the failures
// of the requests the stopped server dropped; the screens they were for are gone by then.
void drainMainLoop(double wallSeconds) {
    NSRunLoop::main().runUntil([] { return XPNetworkManager::requestCount() == 0; }, wallSeconds);
    NSRunLoop::main().runPending();
}

void BM_LaunchToStoredHomeScreen(benchmark::State& state) {
    SilencedStderr silenced;
    BenchmarkHome home;
    if (!home.ready()) return state.SkipWithError("cannot create a temporary app home");
    NSRunLoop::main().adoptCurrentThreadAsMain();
    setenv("CARIVO_RESOURCES", resourcesFolder().c_str(), 1);
    NSBundle::setMainBundlePath(resourcesFolder());

    PlatformServer server;
    const int port = server.start();
    if (port <= 0) return state.SkipWithError("cannot start the local platform server");
    setenv("CARIVO_API_BASE_URL", server.apiBaseURL().c_str(), 1);
    setenv("CARIVO_ATTACHMENT_BASE_URL", server.attachmentBaseURL().c_str(), 1);
    setenv("CARIVO_WEB_BASE_URL", server.baseURL().c_str(), 1);
    scriptSlowPlatform(server);

    registerArchivableClasses();
    registerProjectCellNib();
    registerMainStoryboard();
    AppTheme::applyTheme();
    storePreviousLaunch(server);

    size_t rowsShown = 0;
    int64_t layoutPasses = 0;
    int64_t launchesWithoutRows = 0;
    for (auto _ : state) {
        auto root = UIStoryboard::storyboardWithName("Main")->instantiateInitialViewController();
        auto window = UIWindow::create(UIScreen::mainScreen()->bounds());
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        size_t rows = 0;
        for (int pass = 0; pass < kMaxLayoutPasses && rows == 0; ++pass) {
            window->layoutIfNeeded();
            ++layoutPasses;
            rows = laidOutRows(root);
        }
        benchmark::DoNotOptimize(rows);

        state.PauseTiming();
        rowsShown = rows;
        if (rows == 0) ++launchesWithoutRows;
        window->setHidden(true);
        window.reset();
        root.reset();
        // Each launch starts with no request in flight: the server drops the held ones and serves again
        // on the same port.
        server.stop();
        drainMainLoop(5);
        if (server.start(port) != port) {
            state.SkipWithError("cannot restart the local platform server");
            break;
        }
        state.ResumeTiming();
    }

    server.stop();
    drainMainLoop(5);
    state.counters["rows"] = static_cast<double>(rowsShown);
    state.counters["layoutPasses"] =
        benchmark::Counter(static_cast<double>(layoutPasses), benchmark::Counter::kAvgIterations);
    if (launchesWithoutRows > 0) state.SkipWithError("the hot-spot page showed no rows after layout");
}
BENCHMARK(BM_LaunchToStoredHomeScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
