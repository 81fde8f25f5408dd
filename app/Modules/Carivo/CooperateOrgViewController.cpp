/*
 * Builds the cooperating-organization screen when its view loads: a plain table filling the view,
 * a view model, and the adaptor that serves the table from that model. It then sends a single list
 * request. A successful answer is parsed into the view model, and the adaptor redraws the table. A
 * tap the adaptor reports is turned back into an organization through the view model, and that
 * organization's screen opens.
 */
#include "Modules/Carivo/CooperateOrgViewController.h"

#include "Common/AppConst.h"
#include "Common/PageJumpManager.h"
#include "Common/Request/CooperateOrgListModel.h"
#include "Common/Request/CooperateOrgRequest.h"
#include "Common/ScreenOverlays.h"
#include "Common/UIKitHelpers.h"
#include "Foundation/WeakBind.h"
#include "Modules/Carivo/CooperateOrgAdaptor.h"
#include "Modules/Carivo/CooperateOrgViewModel.h"
#include "UIKit/UITableView.h"

CooperateOrgViewController::CooperateOrgViewController() = default;

CooperateOrgViewController::~CooperateOrgViewController() = default;

void CooperateOrgViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("合作组织");
    view()->setBackgroundColor(colorWithHexValue(kBackgroundColor));
    tableView_ = std::make_shared<UITableView>(view()->bounds(), UITableViewStyle::Plain);
    view()->addSubview(tableView_);
    viewModel_ = std::make_shared<CooperateOrgViewModel>();
    // The adaptor is created only after the table and the view model exist, because it is built
    // from both.
    adaptor_ = CooperateOrgAdaptor::create(tableView_, viewModel_);
    adaptor_->itemClickBack = weakBind(this, &CooperateOrgViewController::openOrganization);
    sendRequest();
}

void CooperateOrgViewController::sendRequest() {
    auto request = std::make_shared<CooperateOrgRequest>();
    request->setSuccessCallBack(weakBind(this, &CooperateOrgViewController::requestDidSucceed));
    request->setFailureCallBack(weakBind(this, [](CooperateOrgViewController&, const NSError&) {
        ScreenOverlays::showMessage(AppConst::serverDataFailureString());
    }));
    request->sendRequest();
}

void CooperateOrgViewController::requestDidSucceed(const JSON& answer) {
    CooperateOrgListModel model;
    // The list shows whatever "success" says.
    if (model.parseWithJsonObject(answer))
        viewModel_->refreshModel(model);
    else
        ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
    // The table is refreshed on both branches. A parse failure therefore redraws whatever rows the
    // view model already holds, which on the first load is an empty grid.
    adaptor_->refreshTable();
}

void CooperateOrgViewController::openOrganization(int64_t index) {
    auto organization = viewModel_->organizationAt(index);
    // organizationAt returns nullptr for a negative or out-of-range index, so a tap that names no
    // organization opens nothing.
    if (!organization) return;
    PageJumpManager::goToOrganization(this, organization->id);
}
