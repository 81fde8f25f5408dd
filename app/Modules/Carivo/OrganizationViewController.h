#pragma once
#include <memory>
#include <string>

#include "Modules/Carivo/OrganizationTableAdaptorDelegate.h"
#include "Modules/Carivo/RecordLoadingViewController.h"

class OrganizationTableAdaptor;
class OrganizationViewModel;
class UITableView;

// One charity organization: its name as the title, its funds as buttons under "旗下基金" (a tap opens the
// fund's screen) and its description as text and picture rows. Set organizationId before the view loads.
class OrganizationViewController : public RecordLoadingViewController, public OrganizationTableAdaptorDelegate {
public:
    OrganizationViewController();
    ~OrganizationViewController() override;

    const std::string& organizationId() const { return organizationId_; }
    void setOrganizationId(const std::string& organizationId) { organizationId_ = organizationId; }

    void viewDidLoad() override;

    bool respondsToFundClick() const override { return true; }
    // Opens the fund's screen above this one.
    void adaptorFundClick(OrganizationTableAdaptor& adaptor, const std::string& fundId) override;

    std::shared_ptr<UITableView> tableView() const { return tableView_; }
    std::shared_ptr<OrganizationViewModel> viewModel() const { return viewModel_; }

protected:
    std::string recordId() const override { return organizationId_; }
    std::shared_ptr<BaseRequest> recordRequest(const std::string& id) const override;
    bool showRecord(const JSON& answer) override;
    void reloadContent() override;

private:
    std::string organizationId_;
    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<OrganizationViewModel> viewModel_;
    std::shared_ptr<OrganizationTableAdaptor> adaptor_;
};
