#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/NSObject.h"
#include "UIKit/UITableView.h"

class DetailContentRows;
class OrganizationTableAdaptorDelegate;
class OrganizationViewModel;

// Data source and delegate of the organization screen's table: the funds header as the table's header
// view, then one display-only row per paragraph or picture of the description.
class OrganizationTableAdaptor : public NSObject, public UITableViewDataSource, public UITableViewDelegate {
public:
    // Registers the content cells and becomes the table's data source and delegate.
    static std::shared_ptr<OrganizationTableAdaptor> create(const std::shared_ptr<UITableView>& tableView,
                                                            const std::shared_ptr<OrganizationViewModel>& viewModel);
    OrganizationTableAdaptor(const std::shared_ptr<UITableView>& tableView,
                             const std::shared_ptr<OrganizationViewModel>& viewModel);
    ~OrganizationTableAdaptor() override;

    std::shared_ptr<OrganizationTableAdaptorDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<OrganizationTableAdaptorDelegate>& delegate) { delegate_ = delegate; }

    // Reloads the rows and installs a new funds header when the organization has funds.
    void reloadData();

    int64_t numberOfRowsInSection(UITableView& tableView, int64_t section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

private:
    void prepareTable(UITableView& tableView);
    std::shared_ptr<NSObject> contentAt(const NSIndexPath& indexPath) const;
    void reportFund(const std::string& fundId);

    std::weak_ptr<OrganizationTableAdaptorDelegate> delegate_;
    std::weak_ptr<UITableView> tableView_;
    std::weak_ptr<OrganizationViewModel> viewModel_;
    std::unique_ptr<DetailContentRows> contentRows_;
};
