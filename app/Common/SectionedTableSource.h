#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Foundation/NSObject.h"
#include "UIKit/UITableView.h"

// Data source and delegate of a grouped menu table: sections of row models, one header height and one
// footer height for every section, and a tap that takes the selection away before the row's action.
// Every index is checked: a section out of range has no rows, an index path out of range no row model.
class SectionedTableSource : public UITableViewDataSource, public UITableViewDelegate {
public:
    using Section = std::vector<std::shared_ptr<NSObject>>;

    SectionedTableSource(double sectionHeaderHeight, double sectionFooterHeight);

    int64_t numberOfSectionsInTableView(UITableView& tableView) override;
    int64_t numberOfRowsInSection(UITableView& tableView, int64_t section) override;
    std::optional<double> heightForHeaderInSection(UITableView& tableView, int64_t section) override;
    std::optional<double> heightForFooterInSection(UITableView& tableView, int64_t section) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

protected:
    // The sections the table shows now.
    virtual const std::vector<Section>& tableSections() const = 0;
    // Runs the action of the row just tapped (nullptr for an index path out of range).
    virtual void rowWasSelected(const std::shared_ptr<NSObject>& row) = 0;
    // The row model at the index path; nullptr when either index is out of range.
    std::shared_ptr<NSObject> rowAt(const NSIndexPath& indexPath) const;

private:
    const Section* sectionAt(int64_t section) const;

    double sectionHeaderHeight_;
    double sectionFooterHeight_;
};
