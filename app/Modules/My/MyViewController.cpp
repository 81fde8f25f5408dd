/*
 * Runs the user centre screen. sections_ holds row models: section 0 holds a login or user-info
 * model, and the later sections hold the menu from menuGroups. The controller is the table's data
 * source and delegate. The rows are rebuilt on load, before each appearance and on each observed
 * notification, so the first row follows the login state. A tap dispatches on the model's type.
 * Menu rows call a member function of this controller, and the two project lists first require a
 * login.
 */
#include "Modules/My/MyViewController.h"

#include "Common/AppConst.h"
#include "Common/AppNotifications.h"
#include "Common/PageJumpManager.h"
#include "Common/ShareManager.h"
#include "Common/UserManager.h"
#include "Foundation/WeakBind.h"
#include "Modules/My/MyCommonCell.h"
#include "Modules/My/MyCommonCellModel.h"
#include "Modules/My/MyLoginCell.h"
#include "Modules/My/MyLoginCellModel.h"
#include "Modules/My/MyUserInfoCell.h"
#include "Modules/My/MyUserInfoCellModel.h"
#include "UIKit/UIImage.h"

namespace {

struct MenuRow {
    // action is a pointer to a MyViewController member function; rowWasSelected calls it on this
    // controller.
    const char* imageName;
    const char* title;
    MyCommonCellModel::Action action;
};

// The menu below the first row; each group is one section.
const std::vector<std::vector<MenuRow>>& menuGroups() {
    // Built once on first use. The groups become sections 1 to 3, with 1, 1 and 2 rows, after the
    // first-row section.
    static const std::vector<std::vector<MenuRow>> groups = {
        {{"my1.png", "我的关注", &MyViewController::goToMyCollectionProjects}},
        {{"my2.png", "我支持过的项目", &MyViewController::goToMyDonatedProjects}},
        {{"my4.png", "设置", &MyViewController::goToSetting}, {"my5.png", "推荐给朋友", &MyViewController::shareApp}},
    };
    return groups;
}

// Each rebuilds the rows; compared in this order.
const std::string* const kObservedNotifications[] = {
    &loginOrLogoutSuccessNotification,
    &userFaceImageChangeNotification,
    &userNickNameChangeNotification,
};

constexpr double kMySectionHeaderHeight = 10.0;
constexpr double kSectionFooterHeight = 0.1;

}  // namespace

MyViewController::MyViewController() : SectionedTableSource(kMySectionHeaderHeight, kSectionFooterHeight) {}

MyViewController::~MyViewController() {
    // Removes exactly the names that awakeFromNib added.
    for (const auto* name : kObservedNotifications) removeNotification(*name);
}

void MyViewController::awakeFromNib() {
    BaseViewController::awakeFromNib();
    // The observers are added here rather than in viewDidLoad, so notifications are handled even
    // before the view loads.
    for (const auto* name : kObservedNotifications) addNotification(*name, &MyViewController::handleNotification);
}

void MyViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // The sections are built before the table check, so the rows exist even when no table is
    // connected.
    refreshSections();
    auto table = tableView();
    if (!table) return;
    // The table gets shared references to this controller as its data source and delegate.
    table->setDataSource(sharedAs<MyViewController>());
    table->setDelegate(sharedAs<MyViewController>());
    table->reloadData();
}

void MyViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // Rebuilding on every appearance picks up state changed on pushed screens, for example a login
    // done there.
    refreshSections();
    if (auto table = tableView()) table->reloadData();
}

void MyViewController::refreshSections() {
    // Cleared and rebuilt from scratch, so section 0 always holds exactly one row and the menu
    // never doubles.
    sections_.clear();
    sections_.push_back({makeFirstRow()});
    for (const auto& group : menuGroups()) {
        Section section;
        for (const auto& row : group)
            section.push_back(std::make_shared<MyCommonCellModel>(row.imageName, row.title, row.action));
        sections_.push_back(std::move(section));
    }
}

std::shared_ptr<NSObject> MyViewController::makeFirstRow() {
    auto user = UserManager::defaultManager();
    // The choice reads the login state at build time. A logged-in user gets their picture, name
    // and phone number, and a tap opens profile editing. Otherwise a tap opens login, with true
    // and an empty completion.
    if (user->isLogin()) {
        return std::make_shared<MyUserInfoCellModel>(
            user->picture(), user->name(), user->phone(),
            weakBind(this, [](MyViewController& self) { PageJumpManager::goToUserInfoUpdate(&self); }));
    }
    return std::make_shared<MyLoginCellModel>(
        weakBind(this, [](MyViewController& self) { PageJumpManager::goToLogin(&self, true, [] {}); }));
}

void MyViewController::handleNotification(const NSNotification& notification) {
    for (const auto* name : kObservedNotifications) {
        // Any of the three names triggers the same rebuild and reload; every other name is
        // ignored.
        if (notification.name != *name) continue;
        refreshSections();
        if (auto table = tableView()) table->reloadData();
        return;
    }
}

// --- Row actions ---------------------------------------------------------------------------------------

void MyViewController::openAfterLogin(void (*open)(UIViewController*)) {
    // When logged in, the screen opens at once. Otherwise login opens with false and a completion
    // that opens the screen afterwards. For example, tapping "我的关注" while logged out shows login
    // and then the followed list.
    if (UserManager::defaultManager()->isLogin()) return open(this);
    PageJumpManager::goToLogin(this, false, weakBind(this, [open](MyViewController& self) { open(&self); }));
}

void MyViewController::goToMyCollectionProjects() { openAfterLogin(&PageJumpManager::goToMyFollowedProject); }

void MyViewController::goToMyDonatedProjects() { openAfterLogin(&PageJumpManager::goToMyDonatedProject); }

void MyViewController::goToSetting() { PageJumpManager::goToSetting(this); }

void MyViewController::shareApp() {
    // The share sheet gets the app's title, text, the "share_logo" image and the URL from
    // AppConst.
    ShareManager::defaultManager()->presentShareViewInViewController(
        sharedAs<MyViewController>(), AppConst::shareAppTitle(), AppConst::shareAppText(),
        UIImage::imageNamed("share_logo"), AppConst::yingyongBaoURL());
}

// --- Table ---------------------------------------------------------------------------------------------

std::shared_ptr<UITableViewCell> MyViewController::cellForRowAtIndexPath(UITableView& tableView,
                                                                         const NSIndexPath& indexPath) {
    // The cell is chosen by the model's type. An unknown row, or a dequeue or configuration that
    // yields nothing, falls back to a plain default cell, so the table always gets a cell.
    auto row = rowAt(indexPath);
    if (std::dynamic_pointer_cast<MyLoginCellModel>(row)) {
        if (auto cell = std::dynamic_pointer_cast<MyLoginCell>(
                tableView.dequeueReusableCellWithIdentifier(MyLoginCell::kReuseIdentifier, indexPath)))
            return cell;
    } else if (auto user = std::dynamic_pointer_cast<MyUserInfoCellModel>(row)) {
        if (auto cell = MyUserInfoCell::dequeueConfigured(tableView, indexPath, *user)) return cell;
    } else if (auto menu = std::dynamic_pointer_cast<MyCommonCellModel>(row)) {
        if (auto cell = MyCommonCell::dequeueConfigured(tableView, indexPath, *menu)) return cell;
    }
    return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default);
}

std::optional<double> MyViewController::heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    // The heights mirror the cell choice. A row of unknown type gets 0.
    auto row = rowAt(indexPath);
    if (std::dynamic_pointer_cast<MyLoginCellModel>(row)) return MyLoginCell::cellHeight();
    if (std::dynamic_pointer_cast<MyUserInfoCellModel>(row)) return MyUserInfoCell::cellHeight();
    if (std::dynamic_pointer_cast<MyCommonCellModel>(row)) return MyCommonCell::cellHeight();
    return 0.0;
}

void MyViewController::rowWasSelected(const std::shared_ptr<NSObject>& row) {
    if (auto login = std::dynamic_pointer_cast<MyLoginCellModel>(row)) {
        // The action is copied before the call, so a rebuild of sections_ during the action cannot
        // destroy the function that is running.
        if (auto action = login->action) action();
    } else if (auto user = std::dynamic_pointer_cast<MyUserInfoCellModel>(row)) {
        if (auto action = user->action) action();
    } else if (auto menu = std::dynamic_pointer_cast<MyCommonCellModel>(row)) {
        // Calls the stored member function on this controller. A null action does nothing.
        if (menu->action) (this->*(menu->action))();
    }
}
