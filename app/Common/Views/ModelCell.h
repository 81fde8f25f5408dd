#pragma once
#include <memory>

#include "UIKit/NSIndexPath.h"
#include "UIKit/UITableView.h"
#include "UIKit/UITableViewCell.h"

// A table cell that shows one row model. The table knows every cell of the class `Cell` by its
// kReuseIdentifier; an adaptor takes one configured for its row with dequeueConfigured.
template <class Cell, class Model>
class ModelCell : public UITableViewCell {
public:
    using UITableViewCell::UITableViewCell;

    // Shows the model's values.
    virtual void configureCell(const Model& model) = 0;

    // The table's cell for the row, dequeued under Cell::kReuseIdentifier and configured from `model`;
    // nullptr when the table has no cell of this class under that identifier.
    static std::shared_ptr<Cell> dequeueConfigured(UITableView& tableView, const NSIndexPath& indexPath,
                                                   const Model& model) {
        auto cell = std::dynamic_pointer_cast<Cell>(
            tableView.dequeueReusableCellWithIdentifier(Cell::kReuseIdentifier, indexPath));
        if (cell) cell->configureCell(model);
        return cell;
    }
};
