/*
 * Runs the organization screen on top of the record loader. It supplies the organization request,
 * turns the answer into the view model and title, reloads the table through the adaptor and sends
 * fund taps to the fund screen.
 */
#include "Modules/Carivo/OrganizationViewController.h"

#include "Common/PageJumpManager.h"
#include "Common/Request/OrganizationModel.h"
#include "Common/Request/OrganizationRequest.h"
#include "Modules/Carivo/OrganizationTableAdaptor.h"
#include "Modules/Carivo/OrganizationViewModel.h"
#include "UIKit/UITableView.h"

OrganizationViewController::OrganizationViewController() = default;

OrganizationViewController::~OrganizationViewController() = default;

void OrganizationViewController::viewDidLoad() {
    RecordLoadingViewController::viewDidLoad();
    // The view model is made before the adaptor, which is given it, and the delegate is set before
    // loading so fund taps are routed from the first answer on.
    viewModel_ = std::make_shared<OrganizationViewModel>();
    tableView_ = addContentTable();
    adaptor_ = OrganizationTableAdaptor::create(tableView_, viewModel_);
    adaptor_->setDelegate(sharedAs<OrganizationViewController>());
    loadRecord();
}

std::shared_ptr<BaseRequest> OrganizationViewController::recordRequest(const std::string& id) const {
    return std::make_shared<OrganizationRequest>(id);
}

bool OrganizationViewController::showRecord(const JSON& answer) {
    OrganizationModel model;
    // A parse failure or a false success flag leaves the view model untouched and returns false,
    // which makes the base show its parse-error toast.
    if (!model.parseWithJsonObject(answer) || !model.success.boolValue()) return false;
    viewModel_->refreshModel(model);
    setTitle(viewModel_->title);
    return true;
}

void OrganizationViewController::reloadContent() { adaptor_->reloadData(); }

void OrganizationViewController::adaptorFundClick(OrganizationTableAdaptor&, const std::string& fundId) {
    PageJumpManager::goToFund(this, fundId);
}
