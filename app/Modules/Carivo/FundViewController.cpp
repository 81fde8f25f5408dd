/*
 * Fund screen built on RecordLoadingViewController. viewDidLoad sets up the view model, table and
 * adaptor, then starts loading. recordId and recordRequest supply the fund's request, while
 * showRecord and reloadContent put the answer on screen.
 */
#include "Modules/Carivo/FundViewController.h"

#include "Common/Request/FundModel.h"
#include "Common/Request/FundRequest.h"
#include "Modules/Carivo/FundTableAdaptor.h"
#include "Modules/Carivo/FundViewModel.h"
#include "UIKit/UITableView.h"

FundViewController::FundViewController() = default;

FundViewController::~FundViewController() = default;

void FundViewController::viewDidLoad() {
    RecordLoadingViewController::viewDidLoad();
    viewModel_ = std::make_shared<FundViewModel>();
    tableView_ = addContentTable();
    // Separators are off; the organization row draws its own bottom line.
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    // The view model and table must exist before create is called, because the adaptor is built
    // from both.
    adaptor_ = FundTableAdaptor::create(tableView_, viewModel_);
    loadRecord();
}

std::shared_ptr<BaseRequest> FundViewController::recordRequest(const std::string& id) const {
    return std::make_shared<FundRequest>(id);
}

bool FundViewController::showRecord(const JSON& answer) {
    FundModel model;
    // An answer that fails to parse, or whose success flag is false, returns false and leaves the
    // view model and title as they were.
    if (!model.parseWithJsonObject(answer) || !model.success.boolValue()) return false;
    viewModel_->refreshModel(model);
    setTitle(viewModel_->title);
    return true;
}

void FundViewController::reloadContent() { adaptor_->reloadData(); }
