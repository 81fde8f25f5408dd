#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Common/WeakDelegate.h"
#include "Modules/Carivo/DescriptionTableAdaptor.h"

class OrganizationTableAdaptorDelegate;
class OrganizationViewModel;

// Data source and delegate of the organization screen's table: the funds header as the table's header
// view, then one display-only row per paragraph or picture of the description.
class OrganizationTableAdaptor : public DescriptionTableAdaptor, public WeakDelegate<OrganizationTableAdaptorDelegate> {
public:
    // Registers the content cells and becomes the table's data source and delegate.
    static std::shared_ptr<OrganizationTableAdaptor> create(const std::shared_ptr<UITableView>& tableView,
                                                            const std::shared_ptr<OrganizationViewModel>& viewModel);
    OrganizationTableAdaptor(const std::shared_ptr<UITableView>& tableView,
                             const std::shared_ptr<OrganizationViewModel>& viewModel);

    // Reloads the rows and installs a new funds header when the organization has funds.
    void reloadData();

protected:
    std::vector<std::shared_ptr<NSObject>> rows() const override;

private:
    void reportFund(const std::string& fundId);

    std::shared_ptr<OrganizationViewModel> viewModel_;  // also the owning screen\'s
};
