#pragma once
// A returning user's app home: the stored category list and first pages (and optionally their pictures),
// and a platform that answers only after seconds, so that what shows is what was stored.
#include <cstdlib>
#include <string>

#include "BenchSupport.h"
#include "Common/CacheManager.h"
#include "Common/ImageCache.h"
#include "Common/ProjectCategoryItem.h"
#include "Common/Request/ApiPaths.h"
#include "Common/Views/XPPageViewController.h"
#include "Foundation/NSJSONSerialization.h"
#include "Modules/Home/CategoryHomeViewController.h"
#include "Modules/Home/HotspotViewController.h"
#include "PlatformServer.h"
#include "RootViewController.h"
#include "UIKit/NSBundle.h"
#include "UIKit/UIColor.h"
#include "UIKit/UITableView.h"

namespace bench {

// The app (this process and the programs it starts) reads its resources from the source tree and talks to
// this local platform.
inline void useResourcesAndPlatform(const PlatformServer& server) {
    setenv("CARIVO_RESOURCES", resourcesFolder().c_str(), 1);
    NSBundle::setMainBundlePath(resourcesFolder());
    setenv("CARIVO_API_BASE_URL", server.apiBaseURL().c_str(), 1);
    setenv("CARIVO_ATTACHMENT_BASE_URL", server.attachmentBaseURL().c_str(), 1);
    setenv("CARIVO_WEB_BASE_URL", server.baseURL().c_str(), 1);
}

inline constexpr double kSlowAnswerSeconds = 5;
inline constexpr int kBannerProjects = 4;
inline constexpr int kRowProjects = 20;  // one full first page
inline constexpr int kMaxLayoutPasses = 4;

struct StoredCategory {
    const char* name;
    const char* title;
};
// As the home answer leaves them: the hot-spot entry first, then the platform's categories.
inline const StoredCategory kCategories[] = {
    {"HOTSPOT-CARE", "热点"}, {"EDUCATION", "助学"},    {"MEDICAL", "医疗救助"},
    {"ELDERLY", "关爱老人"},  {"DISASTER", "灾害救援"},
};

inline std::string picturePath(const std::string& category, int index) {
    return "/images/bench-" + category + "-" + std::to_string(index) + ".png";
}

inline JSON projectJSON(const std::string& category, int index, const std::string& pictureAddress) {
    const std::string id = category + "-" + std::to_string(index);
    return {
        {"id", id},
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

// A first page in the shape of the platform's page-1 answer, as the pages store it, with `rowCount` rows.
inline JSON firstPageAnswer(const std::string& category, const std::string& baseURL, int rowCount = kRowProjects) {
    JSON banner = JSON::array();
    JSON rows = JSON::array();
    for (int i = 0; i < kBannerProjects; ++i)
        banner.push_back(projectJSON(category, 100 + i, baseURL + picturePath(category, 100 + i)));
    for (int i = 0; i < rowCount; ++i) rows.push_back(projectJSON(category, i, baseURL + picturePath(category, i)));
    return {{"success", true},
            {"hasMore", true},
            {"recommendedCharityProjects", banner},
            {"charityProjects", rows},
            {"stickCharityProjects", JSON::array()},
            {"hotCharityProjects", JSON::array()}};
}

// What a previous launch left: the category list, each category's first page and the pictures of both.
inline void storePreviousLaunch(PlatformServer& server, bool withPictures = true) {
    auto cache = CacheManager::defaultCacheManager();
    ArchiveValue::Array categories;
    for (const auto& [name, title] : kCategories) categories.emplace_back(ProjectCategoryItem::create(name, title));
    cache->saveData(ArchiveValue(std::move(categories)), homeCategoryCacheKey);

    auto picture = ImageCache::imageWithColor(UIColor::create(0.85, 0.55, 0.3), CGRectMake(0, 0, 160, 120));
    for (const auto& [name, title] : kCategories) {
        const bool hotspot = name == hotspotCategoryName;
        const std::string key = (hotspot ? hotspotCacheKeyPre : homeCacheKeyPre) + name;
        cache->saveData(ArchiveValue::fromJSON(firstPageAnswer(name, server.baseURL())), key);
        if (!withPictures) continue;
        for (int i = 0; i < kRowProjects; ++i) ImageCache::save(picture, server.baseURL() + picturePath(name, i));
        for (int i = 100; i < 100 + kBannerProjects; ++i)
            ImageCache::save(picture, server.baseURL() + picturePath(name, i));
    }
}

// Every answer the launch asks for arrives long after the timed part; a picture that is somehow not
// found in the cache fails at once instead of being drawn.
inline void scriptSlowPlatform(PlatformServer& server) {
    for (const auto& path : {getHomePath, getHotAndStickProjectsPath, getHomeProjectsPath, getAllCategoriesPath,
                             getCharityProjectsByCategoryPath})
        server.script(path, ScriptedAnswer::slowed(kSlowAnswerSeconds));
    for (const auto& [name, title] : kCategories) {
        for (int i = 0; i < kRowProjects; ++i) server.script(picturePath(name, i), ScriptedAnswer::dropped());
        for (int i = 100; i < 100 + kBannerProjects; ++i)
            server.script(picturePath(name, i), ScriptedAnswer::dropped());
    }
}

inline std::shared_ptr<HotspotViewController> hotspotPage(const std::shared_ptr<UIViewController>& root) {
    auto tabs = std::dynamic_pointer_cast<RootViewController>(root);
    auto home = tabs ? tabs->homeViewController() : nullptr;
    auto pages = home ? home->pageViewController() : nullptr;
    if (!pages || pages->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<HotspotViewController>(pages->viewControllers().front());
}

// Starts the platform, holding its answers, and points the app at it; the port, or 0 or less on failure.
inline int startSlowPlatform(PlatformServer& server) {
    const int port = server.start();
    if (port <= 0) return port;
    useResourcesAndPlatform(server);
    scriptSlowPlatform(server);
    return port;
}

// Rows of the hot-spot page's table that have a cell inside the table's visible area.
inline size_t laidOutRows(const std::shared_ptr<UIViewController>& root) {
    auto page = hotspotPage(root);
    auto table = page ? page->tableView() : nullptr;
    if (!table || table->bounds().size.height <= 0) return 0;
    return table->indexPathsForVisibleRows().size();
}

}  // namespace bench
