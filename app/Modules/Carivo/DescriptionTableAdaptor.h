#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Foundation/NSObject.h"
#include "UIKit/UITableView.h"

class DetailContentRows;

// Base of the organization and fund tables: one display-only row per row model that `rows()` lists, the
// text and picture rows of a description shown by the project detail's content cells. A subclass adds
// cells of its own row models through `ownCell` and `ownHeight`.
class DescriptionTableAdaptor : public NSObject, public UITableViewDataSource, public UITableViewDelegate {
public:
    ~DescriptionTableAdaptor() override;

    int64_t numberOfRowsInSection(UITableView& tableView, int64_t section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

protected:
    explicit DescriptionTableAdaptor(const std::shared_ptr<UITableView>& tableView);

    // Registers the content cells and becomes the table's data source and delegate.
    void prepareTable(UITableView& tableView);
    std::shared_ptr<UITableView> tableView() const { return tableView_.lock(); }

    // The row models in table order; none once the view model is gone.
    virtual std::vector<std::shared_ptr<NSObject>> rows() const = 0;
    // The cell and height of a row model the content cells do not show; nothing leaves it to them.
    virtual std::shared_ptr<UITableViewCell> ownCell(UITableView& tableView, const std::shared_ptr<NSObject>& row,
                                                     const NSIndexPath& indexPath) {
        return nullptr;
    }
    virtual std::optional<double> ownHeight(const std::shared_ptr<NSObject>& row) { return std::nullopt; }

private:
    std::shared_ptr<NSObject> rowAt(const NSIndexPath& indexPath) const;

    std::weak_ptr<UITableView> tableView_;
    std::unique_ptr<DetailContentRows> contentRows_;
};
