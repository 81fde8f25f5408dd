/*
 * Drives the project detail screen. On load it asks whether the user follows the project, wires
 * the toolbar closures, creates the table adaptor over the shared view model and requests the
 * detail; pull-to-refresh and retry repeat that request. A detail answer refills the view model,
 * rebuilds the table and sets the support button. Row taps from the adaptor open the notice list
 * or the organization page. Follow and support pass through login first when the user is logged
 * out, and every callback is bound weakly to the screen.
 */
#include "Modules/Detail/DetailViewController.h"

#include "Common/AppConst.h"
#include "Common/ApplicationPaths.h"
#include "Common/CommonParamManager.h"
#include "Common/ImageCache.h"
#include "Common/PageJumpManager.h"
#include "Common/Request/DetailModel.h"
#include "Common/Request/DetailRequest.h"
#include "Common/Request/FollowProjectRequest.h"
#include "Common/Request/FollowProjectResponse.h"
#include "Common/Request/ProjectItem.h"
#include "Common/Request/UserIsFollowingProjectRequest.h"
#include "Common/Request/UserIsFollowingProjectResponse.h"
#include "Common/ScreenOverlays.h"
#include "Common/ShareManager.h"
#include "Common/UserManager.h"
#include "Common/Views/CustomLoadingView.h"
#include "Foundation/WeakBind.h"
#include "Modules/Detail/DetailTableAdaptor.h"
#include "Modules/Detail/DetailToolBar.h"
#include "Modules/Detail/DetailViewModel.h"
#include "SDK/RefreshHeader.h"
#include "SDK/RefreshSlots.h"
#include "UIKit/UIImage.h"
#include "UIKit/UITableView.h"

DetailViewController::DetailViewController() : viewModel_(std::make_shared<DetailViewModel>()) {}

DetailViewController::~DetailViewController() = default;

void DetailViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("项目详情");
    // Runs before the detail request, so a logged-in user's follow button is disabled until the
    // follow state is known.
    askFollowState();
    installToolBarActions();
    // The adaptor shares viewModel_, so refreshModel followed by refreshTable is all a new answer
    // needs.
    adaptor_ = DetailTableAdaptor::create(tableView.lock(), viewModel_);
    adaptor_->setDelegate(sharedAs<DetailViewController>());
    installRefreshHeader();
    startLoading();
    sendDetailRequest();
}

// --- Loading ----------------------------------------------------------------------------------------

void DetailViewController::askFollowState() {
    auto bar = toolBar.lock();
    auto user = UserManager::defaultManager();
    // A logged-out user gets an enabled button at once, and its tap goes through login first.
    if (!user->isLogin()) {
        if (bar) bar->setSubscribeButtonEnable(true);
        return;
    }
    if (bar) bar->setSubscribeButtonEnable(false);
    auto request = std::make_shared<UserIsFollowingProjectRequest>(detailId_, user->accessToken(),
                                                                   CommonParamManager::defaultManager()->deviceId());
    request->setSuccessCallBack(weakBind(this, [](DetailViewController& self, const JSON& answer) {
        UserIsFollowingProjectResponse response;
        // An answer that fails to parse or is unsuccessful also leaves the button disabled.
        if (!response.parseWithJsonObject(answer) || !response.success.boolValue()) return;
        self.viewModel_->isFollowingProject = response.data.boolValue();
        if (auto bar = self.toolBar.lock()) {
            bar->setIsSubscribe(self.viewModel_->isFollowingProject);
            bar->setSubscribeButtonEnable(true);
        }
    }));
    // A failed follow state leaves the follow button disabled.
    request->setFailureCallBack([](const NSError&) {});
    request->sendRequest();
}

void DetailViewController::installToolBarActions() {
    auto bar = toolBar.lock();
    if (!bar) return;
    bar->donateCallBack = weakBind(this, &DetailViewController::supportProject);
    bar->shareCallBack = weakBind(this, &DetailViewController::shareProject);
    bar->subscribeCallBack = weakBind(this, &DetailViewController::followProject);
}

void DetailViewController::installRefreshHeader() {
    auto table = tableView.lock();
    if (!table) return;
    // Pull-to-refresh re-sends the same detail request, and that request's answer handlers end the
    // spinner.
    setRefreshHeader(
        *table, RefreshHeader::headerWithRefreshingBlock(weakBind(this, &DetailViewController::sendDetailRequest)));
}

void DetailViewController::sendDetailRequest() {
    auto request = std::make_shared<DetailRequest>(detailId_);
    request->setSuccessCallBack(weakBind(this, &DetailViewController::detailDidSucceed));
    request->setFailureCallBack(
        weakBind(this, [](DetailViewController& self, const NSError&) { self.detailDidFail(); }));
    request->sendRequest();
}

// Shows the loading view again before re-sending, because the failure path stopped it.
void DetailViewController::retryRequest() {
    startLoading();
    sendDetailRequest();
}

void DetailViewController::detailDidSucceed(const JSON& answer) {
    // Success and failure both end the refresh spinner and the loading view, so either answer
    // settles the screen.
    endHeaderRefreshing();
    stopLoading();
    requestSuccess();
    auto model = std::make_shared<DetailModel>();
    // Only a parsed, successful answer replaces the view model; otherwise the previous content
    // stays and the table is rebuilt from it.
    if (model->parseWithJsonObject(answer) && model->success.boolValue())
        viewModel_->refreshModel(model);
    else
        ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
    // The header follows the current view width; for example, a 320-point width gives a 190-point
    // carousel.
    if (adaptor_) adaptor_->refreshTable(static_cast<float>(view()->bounds().size.width));
    // Follows this answer even when it was not usable: an empty project is not running.
    if (auto bar = toolBar.lock())
        bar->setSupportButtonEnable(model->project->detailStatus() == DetailStatus::Published);
}

void DetailViewController::detailDidFail() {
    endHeaderRefreshing();
    stopLoading();
    requestError();
}

void DetailViewController::endHeaderRefreshing() {
    auto table = tableView.lock();
    if (!table) return;
    if (auto header = refreshHeader(*table)) header->endRefreshing();
}

// --- Rows -------------------------------------------------------------------------------------------

void DetailViewController::adaptorDidClickNotice(DetailTableAdaptor&, const std::string& projectId) {
    PageJumpManager::goToNoticeList(this, projectId);
}

void DetailViewController::adaptorDidClickOrganization(DetailTableAdaptor&, const std::string& organizationId) {
    PageJumpManager::goToOrganization(this, organizationId);
}

// --- Toolbar ----------------------------------------------------------------------------------------

void DetailViewController::runLoggedIn(const std::function<void(DetailViewController&)>& action) {
    if (UserManager::defaultManager()->isLogin()) {
        action(*this);
        return;
    }
    // The login page gets a weakly bound copy of the action, so a screen closed during login runs
    // nothing. A logged-out follow tap sends its request only after login.
    PageJumpManager::goToLogin(this, false, weakBind(this, action));
}

void DetailViewController::followProject() {
    // The screen offers no way to stop following.
    if (viewModel_->isFollowingProject) return;
    runLoggedIn([](DetailViewController& self) { self.sendFollowRequest(); });
}

void DetailViewController::sendFollowRequest() {
    CustomLoadingView::showLoadingViewAddToView(view());
    // The button is disabled while the request is in flight so repeated taps cannot send
    // duplicates; both answer paths enable it again.
    if (auto bar = toolBar.lock()) bar->setSubscribeButtonEnable(false);
    auto request = std::make_shared<FollowProjectRequest>(detailId_, UserManager::defaultManager()->accessToken(),
                                                          CommonParamManager::defaultManager()->deviceId());
    request->setSuccessCallBack(weakBind(this, &DetailViewController::followDidSucceed));
    request->setFailureCallBack(weakBind(this, [](DetailViewController& self, const NSError&) {
        CustomLoadingView::hideLoadingViewForView(self.view());
        if (auto bar = self.toolBar.lock()) bar->setSubscribeButtonEnable(true);
    }));
    request->sendRequest();
}

void DetailViewController::followDidSucceed(const JSON& answer) {
    CustomLoadingView::hideLoadingViewForView(view());
    auto bar = toolBar.lock();
    // The button is re-enabled on any success answer, but only a parsed answer with success and
    // data both true marks the project followed.
    if (bar) bar->setSubscribeButtonEnable(true);
    FollowProjectResponse response;
    if (!response.parseWithJsonObject(answer) || !response.success.boolValue() || !response.data.boolValue()) return;
    viewModel_->isFollowingProject = true;
    if (bar) bar->setIsSubscribe(viewModel_->isFollowingProject);
}

void DetailViewController::supportProject() {
    runLoggedIn([](DetailViewController& self) { self.openDonation(); });
}

void DetailViewController::openDonation() {
    // Without a loaded answer there is no project to donate to, so the tap does nothing.
    if (!viewModel_->model) return;
    const DetailModel::Project& project = *viewModel_->model->project;
    // Copies the fields the donation page takes from the project into a fresh item.
    auto item = std::make_shared<ProjectItem>();
    item->id = project.id;
    item->title = project.title;
    item->summary = project.summary;
    item->attachments = project.attachments;
    PageJumpManager::goToDonate(this, item);
}

void DetailViewController::shareProject() {
    std::shared_ptr<UIImage> picture;
    const std::string& address = viewModel_->shareImageURL;
    // Uses the first picture when it is already in the image cache, else the bundled share logo;
    // the link stays empty before any answer arrives.
    if (!address.empty() && ApplicationPaths::imageCacheExists(address))
        picture = ImageCache::loadImageFromLocalCache(address);
    else
        picture = UIImage::imageNamed("share_logo");
    const std::string link = viewModel_->model ? viewModel_->model->project->wapUrl : "";
    ShareManager::defaultManager()->presentShareViewInViewController(
        sharedAs<DetailViewController>(), viewModel_->shareTitle, viewModel_->shareText, picture, link);
}
