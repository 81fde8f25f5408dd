#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "Foundation/NSObject.h"
#include "UIKit/UITableView.h"

class DetailContentRows;
class FundViewModel;

// Data source and delegate of the fund screen's table: the organization row, then one row per paragraph
// or picture of the description. The rows are display-only.
class FundTableAdaptor : public NSObject, public UITableViewDataSource, public UITableViewDelegate {
public:
    // Registers the organization and content cells and becomes the table's data source and delegate.
    static std::shared_ptr<FundTableAdaptor> create(const std::shared_ptr<UITableView>& tableView,
                                                    const std::shared_ptr<FundViewModel>& viewModel);
    FundTableAdaptor(const std::shared_ptr<UITableView>& tableView, const std::shared_ptr<FundViewModel>& viewModel);
    ~FundTableAdaptor() override;

    void reloadData();

    int64_t numberOfRowsInSection(UITableView& tableView, int64_t section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

private:
    void prepareTable(UITableView& tableView);
    std::shared_ptr<NSObject> contentAt(const NSIndexPath& indexPath) const;

    std::weak_ptr<UITableView> tableView_;
    std::weak_ptr<FundViewModel> viewModel_;
    std::unique_ptr<DetailContentRows> contentRows_;
};
