#include "PageJumpManager.h"

#include "Foundation/NSFileManager.h"
#include "Foundation/PercentEncoding.h"
#include "Common/ProjectCategoryItem.h"
#include "Common/ProjectSortItem.h"
#include "Modules/Home/ProjectListViewController.h"
#include "Modules/Home/SearchViewController.h"
#include "TextViewController.h"
#include "UIKit/NSBundle.h"
#include "UIKit/UINavigationController.h"
#include "WebViewController.h"

namespace {

// The bundle texts are a few pages; anything far larger is not one of them.
constexpr uint64_t kMaximumBundleTextBytes = 4 * 1024 * 1024;

}  // namespace

void PageJumpManager::goToTextView(UIViewController* vc, const std::string& title, const std::string& text) {
    auto destination = std::make_shared<TextViewController>();
    destination->setTitle(title);
    destination->setText(text);
    push(vc, destination);
}

void PageJumpManager::goToDonateAgreement(UIViewController* vc) {
    goToTextView(vc, "捐助声明", bundleText("DonateAgreement"));
}

void PageJumpManager::goToEula(UIViewController* vc) { goToTextView(vc, "Carivo网用户条款", bundleText("Eula")); }

void PageJumpManager::goToWeb(UIViewController* vc, const std::string& urlString) {
    auto destination = std::make_shared<WebViewController>();
    destination->setUrlString(urlString);
    push(vc, destination);
}

void PageJumpManager::gotoSearchVC(UIViewController* vc) { push(vc, std::make_shared<SearchViewController>()); }

void PageJumpManager::goToProjectList(UIViewController* vc, const std::shared_ptr<ProjectCategoryItem>& category) {
    auto destination = std::make_shared<ProjectListViewController>();
    destination->setCategoryTitle(category ? category->title : "");
    destination->setCategoryName(category ? category->name : "");
    destination->setSortName(newArrivalSortName);
    push(vc, destination);
}

void PageJumpManager::push(UIViewController* vc, const std::shared_ptr<UIViewController>& destination) {
    if (vc == nullptr) return;
    auto navigation = vc->navigationController();
    if (!navigation) return;
    navigation->pushViewController(destination, true);
}

std::string PageJumpManager::bundleText(const std::string& name) {
    std::string path = NSBundle::mainBundle()->pathForResource(name, "txt").value_or("");
    if (path.empty()) return "";
    auto bytes = NSFileManager::defaultManager().contentsAtPath(path, kMaximumBundleTextBytes);
    if (!bytes || !isValidUTF8(*bytes)) return "";
    return *bytes;
}
