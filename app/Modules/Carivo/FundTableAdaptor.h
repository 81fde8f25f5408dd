#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "Modules/Carivo/DescriptionTableAdaptor.h"

class FundViewModel;

// Data source and delegate of the fund screen's table: the organization row, then one row per paragraph
// or picture of the description. The rows are display-only.
class FundTableAdaptor : public DescriptionTableAdaptor {
public:
    // Registers the organization and content cells and becomes the table's data source and delegate.
    static std::shared_ptr<FundTableAdaptor> create(const std::shared_ptr<UITableView>& tableView,
                                                    const std::shared_ptr<FundViewModel>& viewModel);
    FundTableAdaptor(const std::shared_ptr<UITableView>& tableView, const std::shared_ptr<FundViewModel>& viewModel);

    void reloadData();

protected:
    std::vector<std::shared_ptr<NSObject>> rows() const override;
    std::shared_ptr<UITableViewCell> ownCell(UITableView& tableView, const std::shared_ptr<NSObject>& row,
                                             const NSIndexPath& indexPath) override;
    std::optional<double> ownHeight(const std::shared_ptr<NSObject>& row) override;

private:
    std::shared_ptr<FundViewModel> viewModel_;  // also the owning screen\'s
};
