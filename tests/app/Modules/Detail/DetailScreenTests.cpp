/*
 * Drives the project detail screen as a user would, through the main storyboard and the scripted
 * server. It covers the first load and its retry, the picture carousel and its page dots, toolbar
 * layout, pull to refresh, following as a guest and when logged in, sharing, row selection, and
 * opening from the home tab and a project list. The fixture registers the storyboard and resets
 * ShareService, so each test counts only its own share sheets. projectWithStatus picks a catalog
 * project by status, and logIn stores an access token from a demo password login. open navigates
 * and, unless told not to, waits until the loading overlay is gone and the network is idle.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Common/BaseViewController.h"
#include "Common/DetailContent/DetailContentTextCellModel.h"
#include "Common/PageJumpManager.h"
#include "Common/ProjectCategoryItem.h"
#include "Common/ProjectList/ProjectCellModel.h"
#include "Common/ProjectList/ProjectViewModel.h"
#include "Common/Request/ProjectItem.h"
#include "Common/ScreenOverlays.h"
#include "Common/ShareManager.h"
#include "Common/UserManager.h"
#include "Common/Views/CustomLoadingView.h"
#include "Common/Views/CustomPageControl.h"
#include "Common/XPMessageManager.h"
#include "MainStoryboard.h"
#include "Modules/Account/LoginViewController.h"
#include "Modules/Detail/DetailTableAdaptor.h"
#include "Modules/Detail/DetailTitleCellModel.h"
#include "Modules/Detail/DetailToolBar.h"
#include "Modules/Detail/DetailViewController.h"
#include "Modules/Detail/DetailViewModel.h"
#include "Modules/Home/HomeViewController.h"
#include "Modules/Home/HomeViewModel.h"
#include "Modules/Home/ProjectListViewController.h"
#include "Modules/Notice/NoticeList/NoticeListViewController.h"
#include "SDK/PagingCarousel.h"
#include "SDK/RefreshHeader.h"
#include "SDK/RefreshSlots.h"
#include "SDK/ShareService.h"
#include "Testing/TestHost.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIControl.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UITableView.h"
#include "app/ScreenTestCase.h"

namespace {

const char* const detailEndpoint = "app/getCharityProjectWithLatestNotice";
const char* const followStateEndpoint = "app/isFollowingCharityProject";
const char* const followEndpoint = "app/followCharityProject";

// Builds a minimal answer with the given title and status, one paragraph, one attachment and an
// empty latestNotice. title and status are pasted into the JSON text as they are, so the callers
// pass plain words.
std::string answerWithStatus(const std::string& title, const std::string& status) {
    return R"({"success": true, "error": "", "project": {"id": "X", "title": ")" + title + R"(", "status": ")" +
           status + R"(", "content": "<p>段落</p>", "attachments": [{"filePath": "pic/1.png"}]}, "latestNotice": {}})";
}

class DetailScreenTest : public ScreenTestCase {
protected:
    void SetUp() override {
        ScreenTestCase::SetUp();
        registerMainStoryboard();
        ShareService::resetForTesting();
    }

    // Returns the first catalog project with that status. If none has it, the test is marked
    // failed and the first project is returned so the caller can carry on.
    const CharityProject& projectWithStatus(const std::string& status) {
        for (const auto& project : server->catalog().projects())
            if (project.status == status) return project;
        ADD_FAILURE() << "no project " << status;
        return server->catalog().projects().front();
    }
    void logIn() {
        auto outcome = server->users().passwordLogin(UserStore::demoPhone, UserStore::demoPassword);
        ASSERT_TRUE(outcome.error.empty());
        // Only the access token is stored. Tests that need a logged-in screen call this before
        // open.
        UserManager::defaultManager()->setAccessToken(outcome.accessToken);
    }

    std::shared_ptr<DetailViewController> topDetail() const {
        return std::dynamic_pointer_cast<DetailViewController>(navigation->topViewController());
    }
    // Opens the project's screen as the app does; waits for its first answer when asked.
    std::shared_ptr<DetailViewController> open(const std::string& id, bool waitForAnswer = true) {
        PageJumpManager::goToProjectDetail(root.get(), id);
        host->settle();
        auto detail = topDetail();
        EXPECT_TRUE(detail);
        if (detail && waitForAnswer) {
            // The load counts as done once the loading overlay is gone. Waiting for network idle
            // as well lets the follow-state request, sent for a logged-in user, finish too.
            EXPECT_TRUE(waitFor([&] { return !ScreenOverlays::loadingView(*detail); }));
            waitForNetworkIdle();
        }
        return detail;
    }
    // toolBar and tableView are weak references, so these helpers return null once the views are
    // gone.
    static std::shared_ptr<DetailToolBar> bar(const DetailViewController& detail) { return detail.toolBar.lock(); }
    static std::shared_ptr<UITableView> table(const DetailViewController& detail) { return detail.tableView.lock(); }
    static std::string shownTitle(const DetailViewController& detail) { return detail.viewModel()->titleModel->title; }
    // The follow request's loading box is found by its tag in the screen's view; it is separate
    // from the full-screen loading overlay.
    static bool showsLoadingBox(DetailViewController& detail) {
        return detail.view()->viewWithTag(CustomLoadingView::kHostedViewTag) != nullptr;
    }
};

}  // namespace

TEST_F(DetailScreenTest, TheFirstLoadCoversTheScreenThenShowsTheProjectWithItsPictures) {
    const CharityProject& project = projectWithStatus("RAISING");
    // Holding the detail answer keeps the loading overlay up, so it can be checked before any data
    // arrives.
    auto answer = holdAnswers(detailEndpoint);
    auto detail = open(project.id, false);
    ASSERT_TRUE(detail);
    EXPECT_EQ(TestHost::navigationTitles(navigation).back(), "项目详情");
    EXPECT_TRUE(ScreenOverlays::loadingView(*detail));
    answer->open();
    ASSERT_TRUE(waitFor([&] { return !ScreenOverlays::loadingView(*detail); }));
    host->settle();

    const auto requests = server->requestsTo(detailEndpoint);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("id"), project.id);
    EXPECT_TRUE(server->requestsTo(followStateEndpoint).empty()) << "a guest is not asked for the follow state";

    auto tableView = table(*detail);
    EXPECT_EQ(shownTitle(*detail), project.title);
    // Section 0 has four fixed rows. Section 1 has one row per content item plus one more.
    EXPECT_EQ(tableView->numberOfSections(), 2);
    EXPECT_EQ(tableView->numberOfRowsInSection(0), 4);
    EXPECT_EQ(tableView->numberOfRowsInSection(1), static_cast<int64_t>(detail->viewModel()->contents.size()) + 1);
    EXPECT_GT(detail->viewModel()->contents.size(), 0u);
    EXPECT_EQ(detail->viewModel()->images.size(), static_cast<size_t>(project.pictureCount));
    // The header's picture area is 640:380 scaled to the 375-point width: 375 × 380 / 640 ≈ 222.66
    // points.
    EXPECT_DOUBLE_EQ(tableView->tableHeaderView()->frame().size.height, 375 * 380.0 / 640);
    EXPECT_EQ(detail->adaptor()->pageControl()->numberOfPages(), project.pictureCount);
    EXPECT_TRUE(tableView->tableFooterView());
    // A RAISING project can take support. A guest's follow button is enabled and shows the
    // unfollowed title.
    EXPECT_TRUE(bar(*detail)->supportButton()->isEnabled());
    EXPECT_TRUE(bar(*detail)->subscribeButton()->isEnabled());
    EXPECT_EQ(bar(*detail)->subscribeButton()->currentTitle(), "关  注");
}

// The page dots follow the picture carousel, which wraps around; a tap on a picture opens nothing.
TEST_F(DetailScreenTest, ThePageDotsFollowThePicturesAroundTheCarousel) {
    const CharityProject* project = nullptr;
    for (const auto& candidate : server->catalog().projects())
        if (candidate.pictureCount >= 2) project = &candidate;
    ASSERT_TRUE(project) << "the seed has a project with several pictures";
    auto detail = open(project->id);
    ASSERT_TRUE(detail);
    auto carousel = detail->adaptor()->carousel();
    auto dots = detail->adaptor()->pageControl();
    ASSERT_TRUE(carousel && dots);
    // The dot sequence checks both wrap directions: back from dot 0 to the last picture, then
    // forward from the last picture to 0.
    const int last = project->pictureCount - 1;

    struct Step {
        // A pointer to a member function, called on the carousel below with ->*.
        void (PagingCarousel::*swipe)();
        int dot;
    };
    const Step steps[] = {{&PagingCarousel::swipeToNext, 1},
                          {&PagingCarousel::swipeToPrevious, 0},
                          {&PagingCarousel::swipeToPrevious, last},
                          {&PagingCarousel::swipeToNext, 0}};
    for (const auto& step : steps) {
        (carousel.get()->*step.swipe)();
        EXPECT_EQ(dots->currentPage(), step.dot);
    }

    const size_t screens = navigation->viewControllers().size();
    carousel->tapItemAtIndex(0);
    host->settle();
    EXPECT_EQ(navigation->viewControllers().size(), screens);
    EXPECT_EQ(topDetail(), detail);
}

// The follow and share items show their image left of their whole title; the bold lead-in of the
// description's second paragraph is kept.
TEST_F(DetailScreenTest, ToolbarTitlesAreWholeBesideTheirImagesAndTheDescriptionKeepsItsLeadIn) {
    auto detail = open(projectWithStatus("RAISING").id);
    ASSERT_TRUE(detail);
    auto toolBar = bar(*detail);
    // For each button, the image must be 22 × 22 and end no later than where the title starts. It
    // may overhang the left edge by at most 5 points. The title must end inside the button and be
    // laid out whole, not truncated.
    auto expectWhole = [](UIButton& button, const std::string& title) {
        SCOPED_TRACE(title);
        button.layoutIfNeeded();
        CGRect image = button.imageView()->frame();
        CGRect label = button.titleLabel()->frame();
        EXPECT_EQ(image.size, CGSizeMake(22, 22));
        EXPECT_LE(CGRectGetMaxX(image), label.origin.x);
        EXPECT_GE(image.origin.x, -5);
        EXPECT_LE(CGRectGetMaxX(label), button.bounds().size.width);
        EXPECT_EQ(button.titleLabel()->currentLayout().text(), title);
        EXPECT_FALSE(button.titleLabel()->currentLayout().truncated);
    };
    expectWhole(*toolBar->subscribeButton(), "关  注");
    expectWhole(*toolBar->shareButton(), "分 享");
    toolBar->setIsSubscribe(true);
    expectWhole(*toolBar->subscribeButton(), "已关注");
    // The follow and share buttons keep fixed 80 × 50 and 70 × 50 frames whatever title they show.
    EXPECT_EQ(toolBar->subscribeButton()->frame().size, CGSizeMake(80, 50));
    EXPECT_EQ(toolBar->shareButton()->frame().size, CGSizeMake(70, 50));

    std::vector<std::string> paragraphs;
    for (const auto& item : detail->viewModel()->contents)
        if (auto text = std::dynamic_pointer_cast<DetailContentTextCellModel>(item)) paragraphs.push_back(text->text);
    ASSERT_GE(paragraphs.size(), 2u);
    // rfind at position 0 is a starts-with check: the second text paragraph must still begin with
    // its strong-tagged lead-in.
    EXPECT_EQ(paragraphs[1].rfind("<strong>项目背景</strong>：", 0), 0u) << paragraphs[1];
}

TEST_F(DetailScreenTest, AFailedLoadShowsTheErrorOverlayAndATapOnItLoadsAgain) {
    // The dropped first answer leaves the title row empty under the error overlay.
    server->script(detailEndpoint, ScriptedAnswer::dropped());
    const CharityProject& project = projectWithStatus("RAISING");
    auto detail = open(project.id);
    ASSERT_TRUE(detail);
    auto errorView = ScreenOverlays::requestErrorView(*detail);
    ASSERT_TRUE(errorView);
    EXPECT_EQ(shownTitle(*detail), "");

    auto answer = holdAnswers(detailEndpoint);
    host->settle();
    // The tap sends a second request and shows the loading overlay while that answer is held. Once
    // it is released, both overlays are gone and the project's title shows.
    ASSERT_TRUE(host->tap(errorView));
    EXPECT_TRUE(ScreenOverlays::loadingView(*detail));
    answer->open();
    ASSERT_TRUE(waitFor([&] { return !ScreenOverlays::loadingView(*detail); }));
    EXPECT_FALSE(ScreenOverlays::requestErrorView(*detail));
    EXPECT_EQ(shownTitle(*detail), project.title);
    EXPECT_EQ(server->requestsTo(detailEndpoint).size(), 2u);
}

TEST_F(DetailScreenTest, PullToRefreshAppliesEachAnswerAndKeepsTheDataOfABadOne) {
    auto detail = open(projectWithStatus("FINISHED").id);
    ASSERT_TRUE(detail);
    EXPECT_FALSE(bar(*detail)->supportButton()->isEnabled()) << "a stopped project takes no support";

    // The refresh answer changes the status to PUBLISHED, which enables support, and replaces the
    // title.
    server->script(detailEndpoint, ScriptedAnswer::withBody(answerWithStatus("新标题", "PUBLISHED")));
    TestHost::pullToRefresh(*table(*detail));
    ASSERT_TRUE(waitFor([&] { return !refreshHeader(*table(*detail))->isRefreshing(); }));
    EXPECT_EQ(shownTitle(*detail), "新标题");
    EXPECT_TRUE(bar(*detail)->supportButton()->isEnabled());
    EXPECT_FALSE(ScreenOverlays::loadingView(*detail)) << "a refresh shows no overlay";

    // A refused refresh keeps the last good title but leaves support disabled and shows the toast.
    // Three requests in all: the first load and two refreshes.
    server->script(detailEndpoint, ScriptedAnswer::withBody(R"({"success": false, "error": "ERROR"})"));
    TestHost::pullToRefresh(*table(*detail));
    ASSERT_TRUE(waitFor([&] { return !refreshHeader(*table(*detail))->isRefreshing(); }));
    EXPECT_EQ(shownTitle(*detail), "新标题");
    EXPECT_FALSE(bar(*detail)->supportButton()->isEnabled());
    EXPECT_EQ(XPMessageManager::requestedMessages(), std::vector<std::string>{"解析服务器数据结构失败"});
    EXPECT_EQ(server->requestsTo(detailEndpoint).size(), 3u);
}

TEST_F(DetailScreenTest, AGuestFollowsAfterLoggingInAndTheButtonTurnsFollowed) {
    const CharityProject& project = projectWithStatus("RAISING");
    auto detail = open(project.id);
    ASSERT_TRUE(detail);
    // As a guest, tapping follow opens the login screen instead of sending a follow request.
    ASSERT_TRUE(host->tap(bar(*detail)->subscribeButton()));
    host->settle();

    auto login = std::dynamic_pointer_cast<LoginViewController>(navigation->topViewController());
    ASSERT_TRUE(login);
    EXPECT_FALSE(login->backAnimated());
    EXPECT_TRUE(server->requestsTo(followEndpoint).empty());

    logIn();
    // Calling the success callback resumes the follow. The loading box shows while the request
    // runs, and the request body carries the project id and the new access token.
    login->loginSuccessCallBack()();
    EXPECT_TRUE(showsLoadingBox(*detail));
    waitForNetworkIdle();
    const auto follows = server->requestsTo(followEndpoint);
    ASSERT_EQ(follows.size(), 1u);
    const JSON body = JSON::parse(follows[0].body);
    EXPECT_EQ(body["projectId"], project.id);
    EXPECT_EQ(body["accessToken"], UserManager::defaultManager()->accessToken());
    EXPECT_FALSE(showsLoadingBox(*detail));
    EXPECT_EQ(bar(*detail)->subscribeButton()->currentTitle(), "已关注");
    EXPECT_TRUE(detail->viewModel()->isFollowingProject);
}

TEST_F(DetailScreenTest, TheFollowButtonIsDisabledWhileItsRequestRunsAndAFollowedProjectSendsNoMore) {
    // Logged in before opening, the screen asks once for the follow state, with the project id in
    // the JSON body.
    logIn();
    const CharityProject& project = projectWithStatus("RAISING");
    auto detail = open(project.id);
    ASSERT_TRUE(detail);
    const auto states = server->requestsTo(followStateEndpoint);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(JSON::parse(states[0].body)["projectId"], project.id);
    auto follow = bar(*detail)->subscribeButton();
    EXPECT_TRUE(follow->isEnabled());
    EXPECT_EQ(follow->currentTitle(), "关  注");

    // While the follow answer is held, the button is disabled and the loading box shows. The tap
    // on the disabled button sends nothing, so only one request is counted.
    auto answer = holdAnswers(followEndpoint);
    ASSERT_TRUE(host->tap(follow));
    EXPECT_FALSE(follow->isEnabled());
    EXPECT_TRUE(showsLoadingBox(*detail));
    (void)host->tap(follow);  // a disabled button sends nothing
    answer->open();
    waitForNetworkIdle();
    EXPECT_EQ(server->requestsTo(followEndpoint).size(), 1u);
    EXPECT_TRUE(follow->isEnabled());
    EXPECT_EQ(follow->currentTitle(), "已关注");

    // Tapping follow on a project that is already followed sends no further request.
    ASSERT_TRUE(host->tap(follow));
    waitForNetworkIdle();
    EXPECT_EQ(server->requestsTo(followEndpoint).size(), 1u);

    // Opened again, the platform's follow state shows at once.
    auto again = open(project.id);
    ASSERT_TRUE(again);
    EXPECT_EQ(bar(*again)->subscribeButton()->currentTitle(), "已关注");
}

TEST_F(DetailScreenTest, AFailedFollowLeavesTheStateAndAFailedFollowStateKeepsTheButtonDisabled) {
    logIn();
    // A successful answer whose data is false counts as a failed follow. The loading box goes
    // away, and the button is enabled again with the unfollowed title.
    server->script(followEndpoint, ScriptedAnswer::withBody(R"({"success": true, "data": false})"));
    auto detail = open(projectWithStatus("RAISING").id);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(host->tap(bar(*detail)->subscribeButton()));
    waitForNetworkIdle();
    EXPECT_FALSE(showsLoadingBox(*detail));
    EXPECT_TRUE(bar(*detail)->subscribeButton()->isEnabled());
    EXPECT_EQ(bar(*detail)->subscribeButton()->currentTitle(), "关  注");

    // When the follow-state request is dropped, the newly opened screen's follow button stays
    // disabled.
    server->script(followStateEndpoint, ScriptedAnswer::dropped());
    auto second = open(projectWithStatus("RAISING").id);
    ASSERT_TRUE(second);
    EXPECT_FALSE(bar(*second)->subscribeButton()->isEnabled());
}

TEST_F(DetailScreenTest, SharingHandsTitleLinkAndFallbackPictureToTheShareSheet) {
    auto detail = open(projectWithStatus("RAISING").id);
    ASSERT_TRUE(detail);
    // The share button presents one sheet. It hands the share manager the project title as both
    // title and text, the project's wapUrl as the link, and an image.
    ASSERT_TRUE(host->tap(bar(*detail)->shareButton()));
    ASSERT_EQ(ShareService::presentedSheets().size(), 1u);
    auto share = ShareManager::defaultManager();
    const auto& project = *detail->viewModel()->model->project;
    EXPECT_EQ(share->shareTitle, project.title);
    EXPECT_EQ(share->shareText, project.title);
    EXPECT_EQ(share->shareURL, project.wapUrl);
    EXPECT_FALSE(project.wapUrl.empty());
    EXPECT_TRUE(share->shareImage);
}

TEST_F(DetailScreenTest, SharingBeforeAnyAnswerHasNoLink) {
    // With the first answer dropped there is no project data. Calling shareCallBack directly still
    // presents a sheet, with an empty link but an image.
    server->script(detailEndpoint, ScriptedAnswer::dropped());
    auto detail = open(projectWithStatus("RAISING").id);
    ASSERT_TRUE(detail);
    detail->toolBar.lock()->shareCallBack();
    ASSERT_EQ(ShareService::presentedSheets().size(), 1u);
    EXPECT_EQ(ShareManager::defaultManager()->shareURL, "");
    EXPECT_TRUE(ShareManager::defaultManager()->shareImage) << "the bundle's share_logo";
}

TEST_F(DetailScreenTest, TheNoticeRowOpensTheProjectsNoticesAndOtherRowsOnlyDeselect) {
    const CharityProject& project = projectWithStatus("RAISING");
    auto detail = open(project.id);
    ASSERT_TRUE(detail);
    // Rows 0 and 3 of section 0 and row 0 of section 1 only deselect and leave the detail on top.
    // Row 2 of section 0, the notice row, pushes the notice list when the answer has a latest
    // notice with an id.
    for (const auto& row :
         {NSIndexPath::indexPathForRow(0, 0), NSIndexPath::indexPathForRow(3, 0), NSIndexPath::indexPathForRow(0, 1)}) {
        host->selectRow(table(*detail), row);
        host->settle();
        EXPECT_EQ(topDetail(), detail);
        EXPECT_FALSE(table(*detail)->indexPathForSelectedRow());
    }
    ASSERT_FALSE(detail->viewModel()->model->latestNotice->id.empty());
    host->selectRow(table(*detail), NSIndexPath::indexPathForRow(2, 0));
    host->settle();
    auto notices = std::dynamic_pointer_cast<NoticeListViewController>(navigation->topViewController());
    ASSERT_TRUE(notices);
    EXPECT_EQ(notices->projectId(), project.id);
}

TEST_F(DetailScreenTest, TheNoticeRowDoesNothingWithoutALatestNotice) {
    // answerWithStatus sends an empty latestNotice, so the notice row opens nothing.
    server->script(detailEndpoint, ScriptedAnswer::withBody(answerWithStatus("无公示", "PUBLISHED")));
    auto detail = open("X");
    ASSERT_TRUE(detail);
    host->selectRow(table(*detail), NSIndexPath::indexPathForRow(2, 0));
    host->settle();
    EXPECT_EQ(topDetail(), detail);
}

TEST_F(DetailScreenTest, AProjectRowOfTheHomeTabAndOfAProjectListOpensItsDetail) {
    // The home screen is pushed and its first loaded project row is selected. The same is then
    // done from a project list opened through PageJumpManager. Each must open the detail for its
    // first project's id.
    auto home = HomeViewController::create(ProjectCategoryItem::create("ALL", "全部"));
    navigation->pushViewController(home, false);
    host->settle();
    ASSERT_TRUE(waitFor([&] { return !home->viewModel()->projects.empty(); }));
    waitForNetworkIdle();
    const std::string homeFirst = home->viewModel()->projects.front()->model->id;
    host->selectRow(home->tableView(), NSIndexPath::indexPathForRow(0, 0));
    host->settle();
    ASSERT_TRUE(topDetail());
    EXPECT_EQ(topDetail()->detailId(), homeFirst);

    // Returning to the root first means the list opens from the same starting point as the home
    // screen did.
    navigation->popToRootViewControllerAnimated(false);
    PageJumpManager::goToProjectList(root.get(), ProjectCategoryItem::create("ALL", "全部"));
    host->settle();
    auto list = std::dynamic_pointer_cast<ProjectListViewController>(navigation->topViewController());
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitFor([&] { return !list->viewModel()->projects().empty(); }));
    waitForNetworkIdle();
    const std::string listFirst = list->viewModel()->projects().front()->model->id;
    host->selectRow(list->tableView(), NSIndexPath::indexPathForRow(0, 0));
    host->settle();
    ASSERT_TRUE(topDetail());
    EXPECT_EQ(topDetail()->detailId(), listFirst);
}
