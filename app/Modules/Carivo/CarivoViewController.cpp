/*
 * Drives the Carivo tab: viewDidLoad builds the view model and the table adaptor, then starts a
 * pull-to-refresh that asks the server for the summary. A successful answer rebuilds the view
 * model's sections and header texts; the adaptor then reloads the table and the header takes the
 * new texts. The table and header are weak outlets, so each use first checks that they still
 * exist.
 */
#include "Modules/Carivo/CarivoViewController.h"

#include "Common/AppConst.h"
#include "Common/PageJumpManager.h"
#include "Common/Request/CarivoModel.h"
#include "Common/Request/CarivoRequest.h"
#include "Common/ScreenOverlays.h"
#include "Foundation/WeakBind.h"
#include "Modules/Carivo/CarivoAdaptor.h"
#include "Modules/Carivo/CarivoHeaderView.h"
#include "Modules/Carivo/CarivoViewModel.h"
#include "SDK/RefreshHeader.h"
#include "SDK/RefreshSlots.h"
#include "UIKit/UITableView.h"

CarivoViewController::CarivoViewController() = default;

CarivoViewController::~CarivoViewController() = default;

void CarivoViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // The view model holds the screen weakly, so its menu actions can open screens from this tab
    // without keeping it alive.
    viewModel_ = std::make_shared<CarivoViewModel>(sharedAs<UIViewController>());
    // With no answer yet, this fills the table with the menu sections and the header with
    // placeholders, so the screen is usable before the first load.
    viewModel_->refreshModel(nullptr);
    auto table = tableView.lock();
    // The adaptor is made even when the table outlet is gone; only the refresh header below needs
    // the table.
    adaptor_ = CarivoAdaptor::create(table, viewModel_);
    adaptor_->setDelegate(sharedAs<CarivoViewController>());
    adaptor_->refreshTable();
    if (!table) return;
    installRefreshHeader(*table);
    // Starting the header's refresh shows the spinner and runs refresh, so the first load goes
    // through the same path as a pull.
    if (auto header = refreshHeader(*table)) header->beginRefreshing();
}

void CarivoViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (viewModel_) viewModel_->refreshJoinUsSection();
    if (auto table = tableView.lock()) table->reloadData();
}

void CarivoViewController::installRefreshHeader(UITableView& table) {
    // Bound weakly, so a pull after the controller is gone does nothing.
    setRefreshHeader(table, RefreshHeader::headerWithRefreshingBlock(weakBind(this, &CarivoViewController::refresh)));
}

void CarivoViewController::refresh() {
    auto request = std::make_shared<CarivoRequest>();
    request->setSuccessCallBack(weakBind(this, &CarivoViewController::refreshDidSucceed));
    request->setFailureCallBack(
        weakBind(this, [](CarivoViewController& self, const NSError&) { self.endRefreshing(); }));
    request->sendRequest();
}

void CarivoViewController::refreshDidSucceed(const JSON& answer) {
    // Ends the spinner first, whatever the answer holds.
    endRefreshing();
    CarivoModel model;
    // An unparsable answer or one whose success flag is false leaves the sections as they were and
    // shows the parse-error message instead.
    if (model.parseWithJsonObject(answer) && model.success.boolValue())
        viewModel_->refreshModel(&model);
    else
        ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
    // Runs in both cases, so the table always matches the view model after an answer.
    adaptor_->refreshTable();
    if (auto header = headerView.lock()) header->configure(*viewModel_->headerModel);
}

void CarivoViewController::endRefreshing() {
    auto table = tableView.lock();
    if (!table) return;
    if (auto header = refreshHeader(*table)) header->endRefreshing();
}

void CarivoViewController::adaptorDidClickCategory(CarivoAdaptor&,
                                                   const std::shared_ptr<ProjectCategoryItem>& category) {
    PageJumpManager::goToProjectList(this, category);
}
