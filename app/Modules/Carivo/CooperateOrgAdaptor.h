#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Foundation/NSObject.h"
#include "UIKit/UITableView.h"

class CooperateOrgViewModel;

// Data source and delegate of the cooperating-organization grid: one row per row model, without
// separators and without row selection; a tap on a tile reports the organization's list index.
class CooperateOrgAdaptor : public NSObject, public UITableViewDataSource, public UITableViewDelegate {
public:
    // Registers the row cell, becomes the table's delegate and data source and hides the separators.
    static std::shared_ptr<CooperateOrgAdaptor> create(const std::shared_ptr<UITableView>& tableView,
                                                       const std::shared_ptr<CooperateOrgViewModel>& viewModel);
    CooperateOrgAdaptor(const std::shared_ptr<UITableView>& tableView,
                        const std::shared_ptr<CooperateOrgViewModel>& viewModel);

    void refreshTable();

    int64_t numberOfRowsInSection(UITableView& tableView, int64_t section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

    // Called with the list index of a tapped organization.
    std::function<void(int64_t index)> itemClickBack;

private:
    void prepareTable(UITableView& tableView);
    void reportTap(int64_t index);

    std::weak_ptr<UITableView> tableView_;
    std::shared_ptr<CooperateOrgViewModel> viewModel_;  // also the owning screen\'s
};
