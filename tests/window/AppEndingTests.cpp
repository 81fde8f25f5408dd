/*
 * Checks that the whole app, run in a death-test child, exits with 0 whatever screen is open and
 * whether the close button or SIGTERM ends it. A case's screen name maps to Steps. runThenEnd
 * polls the steps on the main run loop every 0.05 s, each until it answers true, then ends the
 * app. Steps keep weak pointers to what they opened in an OpenedScreen, and web steps note page
 * process IDs. After SDLApplicationMain returns, the child picks its exit code: the app's own
 * code, 5 when something is still alive, 7 when a page family survives, and 6 from runThenEnd when
 * a step never happens.
 */
#include <SDL2/SDL.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "AppDelegate.h"
#include "Common/AppConst.h"
#include "Common/PageJumpManager.h"
#include "Common/ShareManager.h"
#include "Common/WebViewController.h"
#include "Foundation/NSPathUtilities.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSURL.h"
#include "Foundation/NSUserDefaults.h"
#include "Foundation/StopSignals.h"
#include "Modules/Home/CategoryHomeViewController.h"
#include "Modules/My/DateView.h"
#include "Modules/My/UserInfoUpdateViewController.h"
#include "Modules/Notice/NoticeDetail/NoticeDetailViewController.h"
#include "Render/SDLApplicationMain.h"
#include "RootViewController.h"
#include "SDK/ShareService.h"
#include "Testing/TestHost.h"
#include "UIKit/NSIndexPath.h"
#include "UIKit/PageProcess.h"
#include "UIKit/UIActionSheet.h"
#include "UIKit/UIAlertView.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIApplicationMain.h"
#include "UIKit/UIDocumentInteractionController.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UITableView.h"
#include "UIKit/UIViewControllerTransition.h"
#include "UIKit/UIWebView.h"
#include "UIKit/UIWindow.h"
#include "support/HostilePages.h"
#include "support/PageProcesses.h"
#include "window/WindowTestCase.h"

namespace {

// The two ways to end the app: a synthesized SDL window-close event, or SIGTERM raised in the
// process.
enum class Ending { CloseButton, Terminate };

// What stays on screen until the app ends, and what must be gone once it has.
struct OpenedScreen {
    // Weak, so recording an object does not keep it alive; each must have expired once main
    // returns.
    std::vector<std::weak_ptr<void>> held;
};

// The steps that open a screen from the home tab: each is asked again until it answers true.
using Step = std::function<bool(OpenedScreen&)>;

struct EndingCase {
    const char* screen;
    Ending ending;
};

// Lets gtest print a case as, e.g., "alert, SIGTERM".
void PrintTo(const EndingCase& c, std::ostream* out) {
    *out << c.screen << (c.ending == Ending::Terminate ? ", SIGTERM" : ", close button");
}

// The notice whose attachments are a PDF (row 0) and a text (row 1).
constexpr const char* kNoticeWithTwoAttachments = "1001-2";

// Walks delegate, then window, then root controller. A null at any link, or a root of another
// type, gives null, so steps may call this before the app has shown.
std::shared_ptr<RootViewController> rootController() {
    auto delegate = UIApplication::sharedApplication()->delegate();
    auto window = delegate ? delegate->window() : nullptr;
    return window ? std::dynamic_pointer_cast<RootViewController>(window->rootViewController()) : nullptr;
}

// Null while a view-controller transition runs, so a step waits until the screen it pushed has
// settled on top.
std::shared_ptr<UIViewController> topScreen() {
    auto root = rootController();
    auto home = root ? root->homeViewController() : nullptr;
    auto navigation = home ? home->navigationController() : nullptr;
    if (!navigation || UIViewControllerTransition::current()) return nullptr;
    return navigation->topViewController();
}

template <class Screen>
std::shared_ptr<Screen> topScreenAs() {
    return std::dynamic_pointer_cast<Screen>(topScreen());
}

// Pushes only when the home navigation has a settled top screen; a false result makes the step run
// again on the next tick.
bool push(const std::function<void(UIViewController*)>& go) {
    auto root = rootController();
    if (!root || !topScreen()) return false;
    go(root->homeViewController().get());
    return true;
}

// Opens the notice, selects the attachment row once the accessory table has it, then waits until
// the document controller shows its preview.
std::vector<Step> attachmentPreview(int64_t row) {
    return {
        [](OpenedScreen&) {
            return push([](UIViewController* vc) { PageJumpManager::goToNoticeDetail(vc, kNoticeWithTwoAttachments); });
        },
        [row](OpenedScreen& opened) {
            auto detail = topScreenAs<NoticeDetailViewController>();
            auto table = detail ? detail->currentAccessoryTabView() : nullptr;
            // Rows arrive later, so the step waits until the table has more rows than the index,
            // e.g. at least 2 rows for row 1.
            if (!table || table->numberOfRowsInSection(0) <= row) return false;
            detail->didSelectRowAtIndexPath(*table, NSIndexPath::indexPathForRow(row, 0));
            opened.held.push_back(detail);
            return true;
        },
        [](OpenedScreen& opened) {
            auto detail = topScreenAs<NoticeDetailViewController>();
            auto shown = detail ? detail->documentController() : nullptr;
            if (!shown || !shown->isShowingPreview()) return false;
            opened.held.push_back(shown);
            // The presented controller is recorded too, so the preview's own screen must also be
            // released by the end.
            opened.held.push_back(detail->presentedViewController());
            return true;
        },
    };
}

// The process groups of the pages the screen showed: each family must be gone once the app has ended.
std::vector<pid_t>& shownFamilies() {
    // Function-local static in the child process: steps fill it during the run, and it is read
    // after the app's main has returned.
    static std::vector<pid_t> groups;
    return groups;
}

// Waits, generously for a busy machine, until no process of any family shown is left.
bool shownFamiliesGone() {
    // One 30 s deadline covers all families together, not each one, with a poll every 10 ms.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (pid_t group : shownFamilies()) {
        while (!familyProcesses(group).empty()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return true;
}

// Pushes the web screen with the about-me address and waits until its view stops loading. Then it
// records the page view's process ID and keeps the controller and its web view.
std::vector<Step> webPage() {
    return {
        [](OpenedScreen&) {
            return push([](UIViewController* vc) { PageJumpManager::goToWeb(vc, AppConst::aboutMeURLString()); });
        },
        [](OpenedScreen& opened) {
            auto page = topScreenAs<WebViewController>();
            if (!page || !page->webView() || page->webView()->isLoading()) return false;
            shownFamilies().push_back(page->webView()->pageView()->processID());
            opened.held.push_back(page);
            opened.held.push_back(page->webView());
            return true;
        },
    };
}

// The web screen loading a long page whose 2,000 pictures its browser is still fetching.
std::vector<Step> webPageLoadingPictures() {
    // Reuses the web-page steps, then loads a large layout page over the finished one.
    auto steps = webPage();
    steps.push_back([](OpenedScreen&) {
        auto page = topScreenAs<WebViewController>();
        // The page's base URL is the same about-me address as the first load.
        page->webView()->loadHTMLString(largeLayoutsPage(webBaseURLString()),
                                        NSURL::URLWithString(AppConst::aboutMeURLString()));
        return true;
    });
    // Its browser at work, the load still owed.
    steps.push_back([](OpenedScreen&) {
        // Advances only while the second load runs, a page process exists and PageProcess still
        // reports unfinished work, so the app is ended mid-load.
        auto page = topScreenAs<WebViewController>();
        if (!page || !page->webView()->isLoading() || page->webView()->pageView()->processID() <= 0 ||
            PageProcess::unfinishedCount() == 0)
            return false;
        shownFamilies().push_back(page->webView()->pageView()->processID());
        return true;
    });
    return steps;
}

std::vector<Step> alert() {
    // A single step: once any screen is settled on top, show an alert and record it.
    return {[](OpenedScreen& opened) {
        if (!topScreen()) return false;
        auto alert = UIAlertView::create("", "用户认证失败，请去登录页面登录", {}, "确定");
        alert->show();
        opened.held.push_back(alert);
        return true;
    }};
}

// The profile screen's rows: the gender row brings up a sheet, the birthday row the date wheel.
std::vector<Step> profileRow(UserInfoUpdateViewController::Row row) {
    // The row is captured by value. The third step waits for either a shown action sheet or a date
    // view inside the profile view, and records every one found.
    return {
        [](OpenedScreen&) { return push([](UIViewController* vc) { PageJumpManager::goToUserInfoUpdate(vc); }); },
        [row](OpenedScreen& opened) {
            auto profile = topScreenAs<UserInfoUpdateViewController>();
            auto tables = profile ? TestHost::findViews<UITableView>(profile->view())
                                  : std::vector<std::shared_ptr<UITableView>>{};
            if (tables.empty()) return false;
            // Selects through the controller's delegate method on the first table found in the
            // profile's view, not by a click.
            profile->didSelectRowAtIndexPath(*tables.front(), NSIndexPath::indexPathForRow(row, 0));
            opened.held.push_back(profile);
            return true;
        },
        [](OpenedScreen& opened) {
            auto profile = topScreenAs<UserInfoUpdateViewController>();
            if (!profile) return false;
            auto sheets = UIActionSheet::shownSheets();
            auto wheels = TestHost::findViews<DateView>(profile->view());
            // Sheets are looked up app-wide; date views only inside the profile's view.
            if (sheets.empty() && wheels.empty()) return false;
            for (const auto& sheet : sheets) opened.held.push_back(sheet);
            for (const auto& wheel : wheels) opened.held.push_back(wheel);
            return true;
        },
    };
}

std::vector<Step> shareSheet() {
    return {
        [](OpenedScreen& opened) {
            auto screen = topScreen();
            if (!screen) return false;
            ShareManager::defaultManager()->presentShareViewInViewController(screen, "分享", "一个项目", nullptr,
                                                                             AppConst::aboutMeURLString());
            opened.held.push_back(screen);
            // Until the service reports its sheet shown, each retry presents the share view again
            // and records the screen again.
            return ShareService::isShareSheetShown();
        },
    };
}

// An unknown name gives no steps, which the test rejects before it starts the child.
std::vector<Step> stepsFor(const std::string& screen) {
    if (screen == "PDF preview") return attachmentPreview(0);
    if (screen == "text preview") return attachmentPreview(1);
    if (screen == "web page") return webPage();
    if (screen == "web page loading its pictures") return webPageLoadingPictures();
    if (screen == "alert") return alert();
    if (screen == "sheet") return profileRow(UserInfoUpdateViewController::GenderRow);
    if (screen == "date wheel") return profileRow(UserInfoUpdateViewController::BrithdayRow);
    if (screen == "share sheet") return shareSheet();
    return {};
}

// The window's close button, as SDL reports it; or the system's request to end.
void end(Ending ending) {
    if (ending == Ending::Terminate) {
        // Raised in this process, where the StopSignals object made in the child takes it as the
        // app's main would.
        std::raise(SIGTERM);
        return;
    }
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    // Probes window IDs 1 to 15 and uses the first that names a window; if none does, the event
    // goes out with ID 0.
    for (Uint32 id = 1; id < 16 && close.window.windowID == 0; ++id)
        if (SDL_GetWindowFromID(id)) close.window.windowID = id;
    SDL_PushEvent(&close);
}

// Runs the steps on the main run loop, each until it answers true, then ends the app. A screen that never
// shows ends the child with status 6, naming the step.
void runThenEnd(std::vector<Step> steps, OpenedScreen& opened, Ending ending, size_t next = 0) {
    using Clock = std::chrono::steady_clock;
    // Static, so one 90 s deadline is fixed by the first call and covers the whole chain of
    // reschedules, not each step.
    static const Clock::time_point deadline = Clock::now() + std::chrono::seconds(90);
    // Each tick schedules the next with the steps moved in, so the list and index travel along the
    // chain. opened is captured by reference and must outlive the run loop, as it does in the
    // child's block.
    NSRunLoop::main().schedule(0.05, [steps = std::move(steps), &opened, ending, next]() mutable {
        // Reached one 0.05 s tick after the last step answered true, because the tick that
        // advanced next still reschedules.
        if (next == steps.size()) {
            end(ending);
            return;
        }
        if (steps[next](opened)) ++next;
        // _Exit skips destructors and exits with 6 at once, so a screen that never shows fails the
        // case instead of hanging it.
        if (Clock::now() > deadline && next < steps.size()) {
            std::fprintf(stderr, "step %zu did not happen\n", next);
            std::_Exit(6);
        }
        runThenEnd(std::move(steps), opened, ending, next);
    });
}

// The screen's objects, the window and the app's delegate are gone by the time the app's main returns.
bool everythingReleased(const OpenedScreen& opened) {
    // Any object still alive makes this false; an empty list gives true.
    for (const auto& weak : opened.held)
        if (!weak.expired()) return false;
    return true;
}

class AppEndingTest : public AppInWindowTestCase, public testing::WithParamInterface<EndingCase> {};

// The app ends with status 0 (the process's own static destruction and the sanitizers' leak check
// included) however it is ended and whatever shows, and no process of a page's family outlives it.
TEST_P(AppEndingTest, EndsWithStatusZeroAndReleasesEveryScreenBeforeMainReturns) {
    // The threadsafe style re-runs the test binary for the child, so the child starts without this
    // process's threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const EndingCase c = GetParam();
    const auto steps = stepsFor(c.screen);
    ASSERT_FALSE(steps.empty()) << c.screen;
    EXPECT_EXIT(
        {
            const StopSignals stopSignals;  // as the app's main takes them
            NSRunLoop::main().adoptCurrentThreadAsMain();
            NSRunLoop::main().useRealClock();
            UIApplication::setOpenURLRecorderForTesting(true);
            OpenedScreen opened;
            std::weak_ptr<UIWindow> window;
            runThenEnd(
                [steps, &window] {
                    // The list is built by a lambda called on the spot. The window step is put
                    // first and captures window by reference.
                    auto all = steps;
                    // The window first: the screen's steps start once the app shows.
                    all.insert(all.begin(), [&window](OpenedScreen& opened) {
                        auto root = rootController();
                        if (!root) return false;
                        // Only a weak handle to the window is kept; the child checks it with the
                        // recorded objects after main returns.
                        window = root->view()->window();
                        opened.held.push_back(root);
                        opened.held.push_back(UIApplication::sharedApplication()->delegate());
                        return true;
                    });
                    return all;
                }(),
                opened, c.ending);
            const int code = SDLApplicationMain(0, nullptr, [] { return std::make_shared<AppDelegate>(); });
            const bool released = everythingReleased(opened) && window.expired();
            UIApplicationTerminate();  // a second ending finds nothing left to do
            server.reset();
            std::exit(code != 0 ? code : !released ? 5 : !shownFamiliesGone() ? 7 : 0);
        },
        testing::ExitedWithCode(0), "");
}

// Each screen is paired with both endings, except the loading page, which is only ended by
// SIGTERM.
const EndingCase kEndingCases[] = {
    {"PDF preview", Ending::Terminate},
    {"PDF preview", Ending::CloseButton},
    {"text preview", Ending::Terminate},
    {"text preview", Ending::CloseButton},
    {"web page", Ending::Terminate},
    {"web page", Ending::CloseButton},
    {"alert", Ending::Terminate},
    {"alert", Ending::CloseButton},
    {"sheet", Ending::Terminate},
    {"sheet", Ending::CloseButton},
    {"date wheel", Ending::Terminate},
    {"date wheel", Ending::CloseButton},
    {"share sheet", Ending::Terminate},
    {"share sheet", Ending::CloseButton},
    {"web page loading its pictures", Ending::Terminate},
};

// Keeps the screen name's letters and digits: "PDF preview" with SIGTERM becomes
// PDFpreview_SIGTERM.
std::string caseName(const testing::TestParamInfo<EndingCase>& info) {
    std::string name;
    for (char ch : std::string(info.param.screen))
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
    return name + (info.param.ending == Ending::Terminate ? "_SIGTERM" : "_CloseButton");
}

INSTANTIATE_TEST_SUITE_P(ScreensEndedWith, AppEndingTest, testing::ValuesIn(kEndingCases), caseName);

}  // namespace
