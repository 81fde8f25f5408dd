/*
 * Builds the settings table from title strings grouped into sections and dispatches row taps by
 * comparing those titles. refreshSections runs only in viewDidLoad here, so 退出登录 appears only if
 * the user was logged in when the screen loaded. Clearing caches shows a loading view, deletes the
 * folders on a global queue and hides the view again on the main queue. Logging out goes through a
 * confirmation sheet whose answer ends the session, posts the login/logout notification and pops
 * this screen.
 */
#include "Modules/My/SettingViewController.h"

#include "Common/AppNotifications.h"
#include "Common/ApplicationPaths.h"
#include "Common/PageJumpManager.h"
#include "Common/UIKitHelpers.h"
#include "Common/UserManager.h"
#include "Common/Views/CustomLoadingView.h"
#include "Foundation/Dispatch.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSNotificationCenter.h"
#include "Foundation/NSPathUtilities.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINavigationController.h"

namespace {

// The titles are both the row text and the row identity: cellForRowAtIndexPath and
// didSelectRowAtIndexPath compare against these constants, so editing one changes the label and
// the dispatch together.
const char* const kChangePasswordTitle = "更改密码";
const char* const kClearCacheTitle = "清理缓存";
const char* const kLogOutTitle = "退出登录";
const char* const kCellIdentifier = "cell";

// The folders "清理缓存" removes: the image cache and the caches folder of the bundle identifier. A folder
// whose parent cannot be found is left out, and so is the second one without a bundle identifier (the
// caches folder itself stays).
std::vector<std::string> cacheFoldersToClear() {
    std::vector<std::string> folders;
    if (auto images = ApplicationPaths::imageCacheDirectory()) folders.push_back(*images);
    const std::string bundleId = ApplicationPaths::appBundleId();
    if (auto caches = ApplicationPaths::cacheDirectory(); caches && !bundleId.empty())
        folders.push_back(stringByAppendingPathComponent(*caches, bundleId));
    return folders;
}

}  // namespace

void SettingViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("设置");
    // Sections are filled before the table exists and gets its data source, so the first load
    // already sees them.
    refreshSections();
    tableView_ = std::make_shared<UITableView>(CGRectZero, UITableViewStyle::Grouped);
    view()->addSubview(tableView_);
    Layout::pinEdgesToSuperview(tableView_);
    tableView_->registerClass(
        [](const std::string& identifier) {
            return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, identifier);
        },
        kCellIdentifier);
    tableView_->setDataSource(sharedAs<SettingViewController>());
    tableView_->setDelegate(sharedAs<SettingViewController>());
}

void SettingViewController::refreshSections() {
    // Example: logged out gives one section with two rows; logged in gives two sections, the
    // second holding only 退出登录.
    sections_ = {{kChangePasswordTitle, kClearCacheTitle}};
    if (UserManager::defaultManager()->isLogin()) sections_.push_back({kLogOutTitle});
}

const std::string* SettingViewController::titleAt(const NSIndexPath& indexPath) const {
    // Negative indexes are rejected before the unsigned cast, which would otherwise turn them into
    // huge values; any out-of-range path yields nullptr, which callers treat as no row.
    if (indexPath.section < 0 || static_cast<uint64_t>(indexPath.section) >= sections_.size()) return nullptr;
    const auto& rows = sections_[static_cast<size_t>(indexPath.section)];
    if (indexPath.row < 0 || static_cast<uint64_t>(indexPath.row) >= rows.size()) return nullptr;
    return &rows[static_cast<size_t>(indexPath.row)];
}

int64_t SettingViewController::numberOfSectionsInTableView(UITableView&) {
    return static_cast<int64_t>(sections_.size());
}

int64_t SettingViewController::numberOfRowsInSection(UITableView&, int64_t section) {
    if (section < 0 || static_cast<uint64_t>(section) >= sections_.size()) return 0;
    return static_cast<int64_t>(sections_[static_cast<size_t>(section)].size());
}

std::shared_ptr<UITableViewCell> SettingViewController::cellForRowAtIndexPath(UITableView& tableView,
                                                                              const NSIndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath);
    const std::string* title = titleAt(indexPath);
    // A blank default cell is returned when dequeuing fails or the path has no title, so the table
    // never gets a null cell.
    if (!cell || !title) return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default);
    // The log-out row is centred without a disclosure arrow; every other row is left-aligned with
    // one.
    const bool isLogOut = *title == kLogOutTitle;
    cell->setSelectionStyle(UITableViewCellSelectionStyle::Gray);
    cell->textLabel()->setFont(defaultFont(16));
    cell->textLabel()->setText(*title);
    cell->textLabel()->setTextAlignment(isLogOut ? NSTextAlignment::Center : NSTextAlignment::Left);
    cell->setAccessoryType(isLogOut ? UITableViewCellAccessoryType::None
                                    : UITableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

// Every section gets a fixed 19-point header.
std::optional<double> SettingViewController::heightForHeaderInSection(UITableView&, int64_t) { return 19.0; }

// And a fixed 1-point footer.
std::optional<double> SettingViewController::heightForFooterInSection(UITableView&, int64_t) { return 1.0; }

void SettingViewController::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    // Deselecting first clears the gray highlight even when the path has no title and nothing else
    // happens.
    tableView.deselectRowAtIndexPath(indexPath, true);
    const std::string* title = titleAt(indexPath);
    if (!title) return;
    // The titles are distinct, so at most one of these three actions runs per tap.
    if (*title == kChangePasswordTitle) changePassword();
    if (*title == kClearCacheTitle) clearCaches();
    if (*title == kLogOutTitle) askToLogOut();
}

void SettingViewController::changePassword() {
    auto user = UserManager::defaultManager();
    // Logged out opens login with an empty completion, so the password change does not follow the
    // login; a user without a phone number is sent to bind one instead.
    if (!user->isLogin()) return PageJumpManager::goToLogin(this, true, [] {});
    if (!user->phone().empty()) return PageJumpManager::goToChangePwd(this);
    PageJumpManager::goToBindPhone(this);
}

void SettingViewController::clearCaches() {
    // The loading view is shown on the calling thread before any deletion starts; it is hidden
    // only from the main-queue block below.
    CustomLoadingView::setLoadingText("清理...");
    CustomLoadingView::showLoadingViewAddToView(view(), true);
    // Only a weak reference to the view is captured, so the blocks do not keep a closed screen's
    // view alive, and hiding is skipped if it is gone.
    std::weak_ptr<UIView> weakView = view();
    // The init-capture computes the folder list when the block is created, on the calling thread,
    // not on the global queue.
    dispatch_async(dispatch_get_global_queue(), [folders = cacheFoldersToClear(), weakView] {
        NSFileManager& files = NSFileManager::defaultManager();
        for (const auto& folder : folders)
            if (files.fileExistsAtPath(folder)) files.removeItemAtPath(folder);
        dispatch_async(dispatch_get_main_queue(), [weakView] {
            if (auto shown = weakView.lock()) CustomLoadingView::hideLoadingViewForView(shown);
        });
    });
}

void SettingViewController::askToLogOut() {
    // One 取消 cancel button and one other button, 确定; this controller is passed weakly as the
    // sheet's delegate.
    auto sheet =
        UIActionSheet::create("确定退出登录？", weakAs<SettingViewController>(), "取消", std::nullopt, {"确定"});
    sheet->showInView(view());
}

void SettingViewController::actionSheet_clickedButtonAtIndex(UIActionSheet& actionSheet, int64_t buttonIndex) {
    // Any button other than cancel counts as confirming, since 确定 is the only other one.
    if (buttonIndex == actionSheet.cancelButtonIndex()) return;
    UserManager::defaultManager()->logout();
    // Posted after logout so observers reading the session see the user logged out.
    NSNotificationCenter::defaultCenter().postNotificationName(loginOrLogoutSuccessNotification, nullptr);
    // Leaves the screen, whose rows were built for the logged-in session.
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
