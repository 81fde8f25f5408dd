#pragma once
#include <cstddef>
#include <memory>

#include "Common/WeakDelegate.h"
#include "Foundation/NSObject.h"
#include "UIKit/UITableView.h"

class NoticeListCell;
class NoticeListTableAdaptorDelegate;
class NoticeListViewModel;

// Data source and delegate of the notice list's one-section table. Row heights are measured on one
// sizing cell. The screen owns the table and the view model; the adaptor refers to them weakly.
class NoticeListTableAdaptor : public NSObject,
                               public UITableViewDataSource,
                               public UITableViewDelegate,
                               public WeakDelegate<NoticeListTableAdaptorDelegate> {
public:
    // Takes the sizing cell from the table and becomes its data source and delegate.
    static std::shared_ptr<NoticeListTableAdaptor> create(const std::shared_ptr<UITableView>& tableView,
                                                          const std::shared_ptr<NoticeListViewModel>& viewModel);
    NoticeListTableAdaptor(const std::shared_ptr<UITableView>& tableView,
                           const std::shared_ptr<NoticeListViewModel>& viewModel);

    void refreshTable();

    int64_t numberOfRowsInSection(UITableView& tableView, int64_t section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

private:
    size_t rowCount() const;
    bool isListRow(const NSIndexPath& indexPath) const;

    std::weak_ptr<UITableView> tableView_;
    std::weak_ptr<NoticeListViewModel> viewModel_;
    std::shared_ptr<NoticeListCell> tmpCell_;
};
