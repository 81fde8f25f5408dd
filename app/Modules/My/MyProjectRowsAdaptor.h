#pragma once
#include <cstdint>
#include <memory>

#include "Common/ProjectList/ProjectViewModel.h"
#include "Common/TableAdaptor.h"

class ProjectCellModel;

// What the user centre's two project tables share: one section with a row per project of the view
// model, and several rows selectable at once in editing mode. `Adaptor` is the table's own adaptor.
template <class Adaptor>
class MyProjectRowsAdaptor : public TableAdaptor<Adaptor, ProjectViewModel> {
public:
    using TableAdaptor<Adaptor, ProjectViewModel>::TableAdaptor;

    int64_t numberOfRowsInSection(UITableView&, int64_t) override {
        const auto& model = this->viewModel();
        return model ? static_cast<int64_t>(model->projects().size()) : 0;
    }

protected:
    void prepareTable(UITableView& tableView) override { tableView.setAllowsMultipleSelectionDuringEditing(true); }

    // The row's model; nothing for a row outside the list.
    std::shared_ptr<ProjectCellModel> projectAt(const NSIndexPath& indexPath) const {
        const auto& model = this->viewModel();
        if (!model || indexPath.row < 0 || static_cast<uint64_t>(indexPath.row) >= model->projects().size())
            return nullptr;
        return model->projects()[static_cast<size_t>(indexPath.row)];
    }
};
