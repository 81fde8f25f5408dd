#pragma once
#include <memory>

#include "Foundation/NSObject.h"
#include "UIKit/UITableView.h"

// Data source and delegate of a screen's table, whose rows come from the screen's view model. The screen
// owns the table, the view model and the adaptor; the adaptor refers to the table without owning it and
// shares the view model. `Adaptor` is the class built on this one, which `create` makes.
template <class Adaptor, class ViewModel>
class TableAdaptor : public NSObject, public UITableViewDataSource, public UITableViewDelegate {
public:
    // A new adaptor; when there is a table, the adaptor readies it (prepareTable) and becomes its data
    // source and delegate.
    static std::shared_ptr<Adaptor> create(const std::shared_ptr<UITableView>& tableView,
                                           const std::shared_ptr<ViewModel>& viewModel) {
        auto adaptor = std::make_shared<Adaptor>(tableView, viewModel);
        if (tableView) {
            static_cast<TableAdaptor&>(*adaptor).prepareTable(*tableView);
            tableView->setDataSource(adaptor);
            tableView->setDelegate(adaptor);
        }
        return adaptor;
    }

    TableAdaptor(const std::shared_ptr<UITableView>& tableView, const std::shared_ptr<ViewModel>& viewModel)
        : tableView_(tableView), viewModel_(viewModel) {}

    std::shared_ptr<UITableView> tableView() const { return tableView_.lock(); }
    const std::shared_ptr<ViewModel>& viewModel() const { return viewModel_; }

    // Reloads the table's rows from the view model.
    void refreshTable() {
        if (auto table = tableView()) table->reloadData();
    }

protected:
    // Readies the table before the adaptor serves it (cells to register, sizing cells to take, its look).
    virtual void prepareTable(UITableView&) {}

private:
    std::weak_ptr<UITableView> tableView_;
    std::shared_ptr<ViewModel> viewModel_;
};
