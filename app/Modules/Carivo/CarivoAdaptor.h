#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "Common/SectionedTableSource.h"
#include "Common/WeakDelegate.h"
#include "Foundation/NSObject.h"

class CarivoAdaptorDelegate;
class CarivoViewModel;
class ProjectCategoryItem;

// Data source and delegate of the Carivo tab's table: one table section per section of the view model,
// read at every call. Category rows report taps on their buttons to the delegate; menu rows run their own
// action when selected. The screen owns the table, the view model and the adaptor.
class CarivoAdaptor : public NSObject, public SectionedTableSource, public WeakDelegate<CarivoAdaptorDelegate> {
public:
    static constexpr double kSectionHeaderHeight = 10;
    static constexpr double kSectionFooterHeight = 0.1;

    // Registers the category cell class and becomes the table's data source and delegate.
    static std::shared_ptr<CarivoAdaptor> create(const std::shared_ptr<UITableView>& tableView,
                                                 const std::shared_ptr<CarivoViewModel>& viewModel);
    CarivoAdaptor(const std::shared_ptr<UITableView>& tableView, const std::shared_ptr<CarivoViewModel>& viewModel);

    void refreshTable();

    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

private:
    void prepareTable(UITableView& tableView);
    // The view model's sections; none once the view model is gone.
    const std::vector<Section>& tableSections() const override;
    void rowWasSelected(const std::shared_ptr<NSObject>& row) override;
    void reportCategory(const std::shared_ptr<ProjectCategoryItem>& category);

    std::weak_ptr<UITableView> tableView_;
    std::shared_ptr<CarivoViewModel> viewModel_;  // also the owning screen's
};
