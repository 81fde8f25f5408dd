#include "ScreenTour.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "AppDelegate.h"
#include "Common/Logging.h"
#include "Common/PageJumpManager.h"
#include "Common/Views/ComboBox.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/LightRedButton.h"
#include "Common/Views/SortButton.h"
#include "Common/Views/SortView.h"
#include "Common/Views/XPPageViewController.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/StopSignals.h"
#include "Modules/Account/LoginViewController.h"
#include "Modules/Account/LoginViewsManager.h"
#include "Modules/Carivo/OrganizationFundsButton.h"
#include "Modules/Carivo/OrganizationView.h"
#include "Modules/Donate/DonateCountCell.h"
#include "Modules/Donate/DonateViewController.h"
#include "Modules/Home/CategoryHomeViewController.h"
#include "Modules/Home/HomePagedListViewController.h"
#include "Modules/Home/ProjectListViewController.h"
#include "Modules/Home/ProjectViewController.h"
#include "Modules/Home/SearchViewController.h"
#include "Modules/My/UserInfoUpdateViewController.h"
#include "Modules/Notice/NoticeDetail/NoticeDetailViewController.h"
#include "Modules/Notice/NoticeList/NoticeListViewController.h"
#include "Render/ViewRenderer.h"
#include "RootViewController.h"
#include "Testing/TestHost.h"
#include "UIKit/UIApplicationMain.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UIControl.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UINavigationItem.h"
#include "UIKit/UISearchBar.h"
#include "UIKit/UITableView.h"
#include "UIKit/UITextField.h"
#include "UIKit/UIWindow.h"

namespace {

// Every screen the tour pictures, in its order. A run that misses one fails.
constexpr std::string_view kTourScreens[] = {
    // The discovery tabs.
    "home", "projects", "projects-category", "projects-category-sorted", "project-list-page-2", "search-results",
    "search-empty",
    // A project, its notices and an attachment.
    "project-detail", "share-sheet", "notices", "notice-detail", "attachment-preview",
    // The account screens.
    "login", "register-phone", "register-code", "register-name-password", "reset-password", "bind-phone",
    // The Carivo tab.
    "carivo", "cooperating-organizations", "organization", "fund",
    // The guest, the donation, the signed-in user.
    "my-guest", "donate-paid-question", "donate", "my-user", "followed", "followed-editing", "supported", "settings",
    "logout-sheet", "password-change", "profile", "gender-sheet", "nickname", "birthday-picker"};

std::string picturePath(const std::string& folder, std::string_view screen) {
    return folder + "/" + std::string(screen) + ".png";
}

// The app's home during the tour: a folder of its own beside the pictures, emptied before every run. Each
// `./carivo.sh run` starts a fresh platform, which knows nothing of a session an earlier tour kept; and a
// person's own home (with their session and preferences) is never the tour's.
void startCleanHome(const std::string& folder) {
    const std::string home = folder + "/.tour-home";
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    setenv("CARIVO_HOME", home.c_str(), 1);
}

// Thrown by the tour's next screen once the program has been asked to end.
struct TourStopped {};

class Tour {
public:
    // The pictures of an earlier run go first, so that a screen that does not show leaves no picture.
    explicit Tour(std::string folder) : folder_(std::move(folder)) {
        std::filesystem::create_directories(folder_);
        std::error_code ignored;
        for (auto screen : kTourScreens) std::filesystem::remove(picturePath(folder_, screen), ignored);
    }

    TestHost& host() { return host_; }

    void settle() { host_.waitUntilSettled(); }

    void show(const std::shared_ptr<UIWindow>& window, const std::string& name) {
        settle();
        if (StopSignals::received()) throw TourStopped{};
        std::string path = picturePath(folder_, name);
        // The whole screen: the window and any alert or sheet over it.
        bool drawn = window && renderScreenToPNG(path);
        if (drawn) pictured_.insert(name);
        std::printf("\n[%s] %s\n", name.c_str(), drawn ? path.c_str() : "(not drawn)");
        for (const auto& text : TestHost::screenTexts()) std::printf("  %s\n", text.c_str());
    }

    // Where the pictures are and where the app's own diagnostics went.
    void printSummary() const {
        std::printf("\n%zu screen pictures in %s (open them with an image viewer, e.g. xdg-open %s/home.png)\n",
                    pictured_.size(), folder_.c_str(), folder_.c_str());
        std::printf("Debug log of the app: %s\n", debugLogPath().c_str());
        std::fflush(stdout);
    }

    // The screens of the tour that were not pictured, in the tour's order.
    std::vector<std::string> missingScreens() const {
        std::vector<std::string> missing;
        for (auto screen : kTourScreens)
            if (!pictured_.count(std::string(screen))) missing.emplace_back(screen);
        return missing;
    }

private:
    std::string folder_;
    TestHost host_;  // a person's taps and typing, and the virtual clock
    std::set<std::string> pictured_;
};

// Names the screens that did not show; true when every one did.
bool reportMissingScreens(const Tour& tour) {
    const auto missing = tour.missingScreens();
    if (missing.empty()) return true;
    std::string names;
    for (const auto& name : missing) names += (names.empty() ? "" : ", ") + name;
    std::fprintf(stderr, "The tour did not picture %zu of its %zu screens: %s\n", missing.size(),
                 std::size(kTourScreens), names.c_str());
    return false;
}

template <class T>
std::shared_ptr<T> topAs(const std::shared_ptr<UINavigationController>& navigation) {
    return std::dynamic_pointer_cast<T>(navigation ? navigation->topViewController() : nullptr);
}

void chooseInComboBox(ProjectViewController& projects, int64_t button, int64_t row) {
    const auto& buttons = projects.sortBar()->buttons();
    if (button >= static_cast<int64_t>(buttons.size())) return;
    buttons[button]->sendActionsForControlEvents(UIControlEventTouchUpInside);
    if (auto box = projects.currentComboBox())
        box->tableView()->tapRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
}

void search(SearchViewController& screen, const std::string& words) {
    auto bar = screen.searchBar();
    bar->setText(words);
    bar->searchButtonFromUser();
}

// Which rows of the list the picture shows: rows of a later page look like any others.
void printShownRows(UITableView& table) {
    const auto rows = table.indexPathsForVisibleRows();
    if (rows.empty()) return;
    auto [first, last] = std::minmax_element(rows.begin(), rows.end(),
                                             [](const NSIndexPath& a, const NSIndexPath& b) { return a.row < b.row; });
    std::printf("  (rows %lld-%lld of the %lld loaded)\n", static_cast<long long>(first->row + 1),
                static_cast<long long>(last->row + 1), static_cast<long long>(table.numberOfRowsInSection(0)));
}

void visitProjectTab(Tour& tour, RootViewController& root, const std::shared_ptr<UIWindow>& window) {
    root.setSelectedIndex(1);
    auto projects = root.projectViewController();
    tour.show(window, "projects");
    if (!projects) return;
    chooseInComboBox(*projects, 0, 1);  // the first real category
    tour.show(window, "projects-category");
    chooseInComboBox(*projects, 1, 1);  // the second sort order
    tour.show(window, "projects-category-sorted");

    auto list = projects->projectListVC();
    chooseInComboBox(*projects, 0, 0);  // the first category: several pages
    tour.settle();
    if (list && TestHost::loadMore(*list->tableView())) {
        tour.settle();
        list->tableView()->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(22, 0), UITableViewScrollPosition::Top,
                                                  false);
    }
    tour.show(window, "project-list-page-2");
    if (list) printShownRows(*list->tableView());

    PageJumpManager::goToSearchVC(projects.get());
    if (auto searchScreen = topAs<SearchViewController>(projects->navigationController())) {
        search(*searchScreen, "助学");
        tour.show(window, "search-results");
        search(*searchScreen, "没有这样的项目");
        tour.show(window, "search-empty");
    }
    projects->navigationController()->popToRootViewControllerAnimated(false);
}

void tapRightBarButton(UIViewController& screen) {
    if (auto item = screen.navigationItem()->rightBarButtonItem()) item->performAction();
}

// The row of the first text attachment, whose contents the preview shows; else the first row.
int64_t textAttachmentRow(UITableView& attachments) {
    for (int64_t row = 0; row < attachments.numberOfRowsInSection(0); ++row) {
        auto cell = attachments.cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
        for (const auto& text : cell ? TestHost::visibleTexts(cell) : std::vector<std::string>{})
            if (text.find(".txt(") != std::string::npos) return row;
    }
    return 0;
}

// The notices of every project, the first notice, and the first attachment of the first notice that has one.
void visitNotices(Tour& tour, const std::shared_ptr<UINavigationController>& navigation,
                  const std::shared_ptr<UIWindow>& window) {
    PageJumpManager::goToNoticeList(navigation->topViewController().get(), "0");
    tour.show(window, "notices");
    auto notices = topAs<NoticeListViewController>(navigation);
    auto list = notices ? notices->tableView() : nullptr;
    if (!list) return;
    const int64_t rows = std::min<int64_t>(list->numberOfRowsInSection(0), 10);
    for (int64_t row = 0; row < rows; ++row) {
        tour.host().selectRow(list, NSIndexPath::indexPathForRow(row, 0));
        if (row == 0) tour.show(window, "notice-detail");
        tour.settle();
        auto notice = topAs<NoticeDetailViewController>(navigation);
        auto attachments = notice ? notice->currentAccessoryTabView() : nullptr;
        if (attachments && attachments->numberOfRowsInSection(0) > 0) {
            tour.host().selectRow(attachments, NSIndexPath::indexPathForRow(textAttachmentRow(*attachments), 0));
            tour.show(window, "attachment-preview");
            // "完成" on the preview.
            auto preview = std::dynamic_pointer_cast<UINavigationController>(notice->presentedViewController());
            if (preview && preview->topViewController()) tapRightBarButton(*preview->topViewController());
            return;
        }
        navigation->popToViewController(notices, false);
    }
}

// "我要支持" on the project, an amount typed, WeChat Pay chosen and paid.
void visitDonation(Tour& tour, const std::shared_ptr<UINavigationController>& navigation,
                   const std::shared_ptr<UIWindow>& window) {
    if (!tour.host().tapButtonWithTitle(window, "我要支持")) return;
    auto donate = topAs<DonateViewController>(navigation);
    tour.settle();
    auto table = donate ? donate->tableView.lock() : nullptr;
    if (!table) return;
    table->layoutIfNeeded();
    if (auto amount = std::dynamic_pointer_cast<DonateCountCell>(
            table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 1)))) {
        auto field = std::dynamic_pointer_cast<UITextField>(amount->countTf->shared_from_this());
        field->becomeFirstResponder();
        field->clearFromUser();
        tour.host().typeText(field, "50");
        field->resignFirstResponder();
    }
    // Alipay first: the payment page opens and the screen asks whether it was paid; not yet.
    if (tour.host().tapRowShowing(window, "支付宝") && tour.host().tapButtonWithTitle(window, "去支付")) {
        tour.show(window, "donate-paid-question");
        tour.host().tapPresentedButton("未支付");
    }
    if (table->numberOfRowsInSection(2) > 2) tour.host().selectRow(table, NSIndexPath::indexPathForRow(2, 2));
    tour.show(window, "donate");
    // Paid, so that the user's supported projects list it; its toast goes before the next picture.
    tour.host().tapButtonWithTitle(window, "去支付");
    tour.settle();
    tour.host().advance(2);
}

// Login, the three registration steps, the password reset and the phone binding.
void visitAccountScreens(Tour& tour, const std::shared_ptr<UINavigationController>& navigation,
                         const std::shared_ptr<UIWindow>& window) {
    auto from = [&] { return navigation->topViewController().get(); };
    PageJumpManager::goToLogin(from(), true, [] {});
    tour.show(window, "login");
    PageJumpManager::goToRegisterPhoneNum(from(), true, [] {});
    tour.show(window, "register-phone");
    PageJumpManager::goToRegisterCaptchaNum(from(), "13912345678", true, [] {});
    tour.show(window, "register-code");
    PageJumpManager::goToRegister(from(), true, [] {});
    tour.show(window, "register-name-password");
    PageJumpManager::goToResetPwd(from());
    tour.show(window, "reset-password");
    PageJumpManager::goToBindPhone(from());
    tour.show(window, "bind-phone");
}

// Logs the demo user in through the login screen, as a person types it.
void logIn(Tour& tour, const std::shared_ptr<UINavigationController>& navigation) {
    PageJumpManager::goToLogin(navigation->topViewController().get(), false, [] {});
    auto login = topAs<LoginViewController>(navigation);
    if (!login) return;
    tour.settle();
    auto views = login->viewsManager();
    tour.host().typeText(views->phoneNumberTf(), "13800000000");
    tour.host().typeText(views->passwordTf(), "carivo123");
    tour.host().tap(views->loginBtn());
    tour.settle();
}

// The Carivo tab, its cooperating organizations, the first organization and its first fund.
void visitCarivoTab(Tour& tour, RootViewController& root, const std::shared_ptr<UIWindow>& window) {
    root.setSelectedIndex(2);
    tour.show(window, "carivo");
    if (!tour.host().tapRowShowing(window, "合作组织")) return;
    tour.show(window, "cooperating-organizations");
    auto tiles = TestHost::findViews<OrganizationView>(window);
    auto first =
        std::min_element(tiles.begin(), tiles.end(), [](const auto& a, const auto& b) { return a->tag() < b->tag(); });
    if (first == tiles.end() || !tour.host().tap(*first)) return;
    tour.show(window, "organization");
    auto funds = TestHost::findViews<OrganizationFundsButton>(window);
    if (funds.empty() || !tour.host().tap(funds.front())) return;
    tour.show(window, "fund");
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(root.selectedViewController());
    if (navigation) navigation->popToRootViewControllerAnimated(false);
}

// The user centre of the signed-in user with its followed (normal and editing) and supported projects,
// settings, password change, profile, nickname editor and birthday picker.
void visitUserCentre(Tour& tour, RootViewController& root, const std::shared_ptr<UIWindow>& window) {
    root.setSelectedIndex(3);
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(root.selectedViewController());
    if (!navigation) return;
    navigation->popToRootViewControllerAnimated(false);
    tour.show(window, "my-user");
    auto back = [&] { navigation->popToRootViewControllerAnimated(false); };
    if (tour.host().tapRowShowing(window, "我的关注")) {
        tour.show(window, "followed");
        tapRightBarButton(*navigation->topViewController());
        tour.show(window, "followed-editing");
        back();
    }
    if (tour.host().tapRowShowing(window, "我支持过的项目")) {
        tour.show(window, "supported");
        back();
    }
    if (tour.host().tapRowShowing(window, "设置")) {
        tour.show(window, "settings");
        if (tour.host().tapRowShowing(window, "退出登录")) {
            tour.show(window, "logout-sheet");
            tour.host().tapPresentedButton("取消");
        }
        if (tour.host().tapRowShowing(window, "更改密码")) tour.show(window, "password-change");
        back();
    }
    PageJumpManager::goToUserInfoUpdate(navigation->topViewController().get());
    auto profile = topAs<UserInfoUpdateViewController>(navigation);
    tour.show(window, "profile");
    if (!profile) return;
    if (tour.host().tapRowShowing(window, "性别")) {
        tour.show(window, "gender-sheet");
        // The gender the profile shows is chosen again (男 when it shows none).
        const auto texts = TestHost::visibleTexts(window);
        tour.host().tapPresentedButton(std::find(texts.begin(), texts.end(), "女") != texts.end() ? "女" : "男");
        tour.settle();
        tour.host().advance(2);  // the toast of the change goes
    }
    PageJumpManager::goToUserNameUpdate(profile.get());
    tour.show(window, "nickname");
    navigation->popViewControllerAnimated(false);
    profile->showDateView();
    tour.show(window, "birthday-picker");
    back();
}

int walkThroughTheScreens(const std::string& folder) {
    NSRunLoop::main().adoptCurrentThreadAsMain();
    Tour tour(folder);
    auto window = UIApplicationLaunch([] { return std::make_shared<AppDelegate>(); });
    auto root = std::dynamic_pointer_cast<RootViewController>(window->rootViewController());
    if (!root) {
        std::printf("no root tab bar controller\n");
        return 1;
    }
    tour.show(window, "home");
    visitProjectTab(tour, *root, window);

    root->setSelectedIndex(0);
    auto home = root->homeViewController();
    auto pages = home ? home->pageViewController() : nullptr;
    auto page = std::dynamic_pointer_cast<HomePagedListViewController>(pages ? pages->currentChildVC() : nullptr);
    auto navigation = home ? home->navigationController() : nullptr;
    if (page && page->tableView() && navigation) {
        tour.host().selectRow(page->tableView(), NSIndexPath::indexPathForRow(0, 0));
        tour.show(window, "project-detail");
        if (tour.host().tapButtonWithTitle(window, "分 享")) {
            tour.show(window, "share-sheet");
            tour.host().tapPresentedButton("取消");
        }
        auto detail = navigation->topViewController();
        visitNotices(tour, navigation, window);
        navigation->popToViewController(detail, false);
        visitAccountScreens(tour, navigation, window);
        navigation->popToRootViewControllerAnimated(false);
    }
    visitCarivoTab(tour, *root, window);

    // The user centre of a guest; then the demo user signs in, follows the project and supports it.
    root->setSelectedIndex(3);
    if (auto mine = std::dynamic_pointer_cast<UINavigationController>(root->selectedViewController())) {
        mine->popToRootViewControllerAnimated(false);
        tour.show(window, "my-guest");
        logIn(tour, mine);
    }
    root->setSelectedIndex(0);
    if (page && page->tableView() && navigation) {
        navigation->popToRootViewControllerAnimated(false);
        tour.host().selectRow(page->tableView(), NSIndexPath::indexPathForRow(0, 0));
        tour.settle();
        tour.host().tapButtonWithTitle(window, "关  注");
        tour.settle();
        visitDonation(tour, navigation, window);
        navigation->popToRootViewControllerAnimated(false);
    }
    visitUserCentre(tour, *root, window);
    tour.printSummary();
    return reportMissingScreens(tour) ? 0 : 1;
}

}  // namespace

int runScreenTour(const std::string& folder) {
    startCleanHome(folder);
    int code = 0;
    try {
        code = walkThroughTheScreens(folder);
    } catch (const TourStopped&) {
        std::fprintf(stderr, "The tour was asked to end; the screens pictured so far are whole.\n");
    }
    // Pictures may still be downloading: their completions must not outlive the tour.
    UIApplicationTerminate();
    return code;
}
