#pragma once
#include <cstddef>
#include <memory>

#include "Common/TableAdaptor.h"
#include "Common/WeakDelegate.h"

class NoticeListCell;
class NoticeListTableAdaptorDelegate;
class NoticeListViewModel;

// Data source and delegate of the notice list's one-section table. Row heights are measured on one
// sizing cell.
class NoticeListTableAdaptor : public TableAdaptor<NoticeListTableAdaptor, NoticeListViewModel>,
                               public WeakDelegate<NoticeListTableAdaptorDelegate> {
public:
    using TableAdaptor::TableAdaptor;

    int64_t numberOfRowsInSection(UITableView& tableView, int64_t section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

private:
    // Takes the sizing cell from the table.
    void prepareTable(UITableView& tableView) override;
    size_t rowCount() const;
    bool isListRow(const NSIndexPath& indexPath) const;

    std::shared_ptr<NoticeListCell> tmpCell_;
};
