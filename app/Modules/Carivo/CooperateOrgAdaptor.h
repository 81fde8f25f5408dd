#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Common/TableAdaptor.h"

class CooperateOrgViewModel;

// Data source and delegate of the cooperating-organization grid: one row per row model, without
// separators and without row selection; a tap on a tile reports the organization's list index.
class CooperateOrgAdaptor : public TableAdaptor<CooperateOrgAdaptor, CooperateOrgViewModel> {
public:
    using TableAdaptor::TableAdaptor;

    int64_t numberOfRowsInSection(UITableView& tableView, int64_t section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

    // Called with the list index of a tapped organization.
    std::function<void(int64_t index)> itemClickBack;

private:
    // Registers the row cell and hides the separators.
    void prepareTable(UITableView& tableView) override;
    void reportTap(int64_t index);
};
