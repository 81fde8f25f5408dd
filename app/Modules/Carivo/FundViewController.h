#pragma once
#include <memory>
#include <string>

#include "Modules/Carivo/RecordLoadingViewController.h"

class FundTableAdaptor;
class FundViewModel;
class UITableView;

// One fund of an organization: its name as the title, the organization running it, then its description
// as text and picture rows. Set fundId before the view loads.
class FundViewController : public RecordLoadingViewController {
public:
    FundViewController();
    ~FundViewController() override;

    const std::string& fundId() const { return fundId_; }
    void setFundId(const std::string& fundId) { fundId_ = fundId; }

    void viewDidLoad() override;

    std::shared_ptr<UITableView> tableView() const { return tableView_; }
    std::shared_ptr<FundViewModel> viewModel() const { return viewModel_; }

protected:
    std::string recordId() const override { return fundId_; }
    std::shared_ptr<BaseRequest> recordRequest(const std::string& id) const override;
    bool showRecord(const JSON& answer) override;
    void reloadContent() override;

private:
    std::string fundId_;
    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<FundViewModel> viewModel_;
    std::shared_ptr<FundTableAdaptor> adaptor_;
};
