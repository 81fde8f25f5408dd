/*
 * Serves one table section from the row models a subclass lists. Each row goes first to the
 * subclass's ownCell and ownHeight, and only when those return nothing to the shared content rows.
 * prepareTable must run before the table asks for cells, because it creates those content rows and
 * installs this object as the table's data source and delegate.
 */
#include "Modules/Carivo/DescriptionTableAdaptor.h"

#include "Common/DetailContent/DetailContentRows.h"
#include "Modules/Carivo/ListIndex.h"

DescriptionTableAdaptor::DescriptionTableAdaptor(const std::shared_ptr<UITableView>& tableView)
    : tableView_(tableView) {}

DescriptionTableAdaptor::~DescriptionTableAdaptor() = default;

void DescriptionTableAdaptor::prepareTable(UITableView& tableView) {
    contentRows_ = std::make_unique<DetailContentRows>(tableView);
    // The table is handed a shared pointer to this object. This is why the subclasses' create
    // functions call prepareTable after make_shared, not from the constructor.
    auto self = sharedAs<DescriptionTableAdaptor>();
    tableView.setDataSource(self);
    tableView.setDelegate(self);
}

std::shared_ptr<NSObject> DescriptionTableAdaptor::rowAt(const NSIndexPath& indexPath) const {
    return elementAtIndex(rows(), indexPath.row);
}

int64_t DescriptionTableAdaptor::numberOfRowsInSection(UITableView&, int64_t) {
    return static_cast<int64_t>(rows().size());
}

std::shared_ptr<UITableViewCell> DescriptionTableAdaptor::cellForRowAtIndexPath(UITableView& tableView,
                                                                                const NSIndexPath& indexPath) {
    auto row = rowAt(indexPath);
    auto cell = ownCell(tableView, row, indexPath);
    if (!cell && contentRows_) cell = contentRows_->cell(tableView, row, indexPath);
    // When neither the subclass nor the content rows produce a cell, an empty default cell is
    // returned, so the table always gets one.
    return cell ? cell : std::make_shared<UITableViewCell>(UITableViewCellStyle::Default);
}

std::optional<double> DescriptionTableAdaptor::heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    auto row = rowAt(indexPath);
    if (auto height = ownHeight(row)) return height;
    // The row gets height 0 when the content rows do not exist yet, or when they report no height
    // for it.
    if (!contentRows_) return 0.0;
    return contentRows_->height(row).value_or(0.0);
}
