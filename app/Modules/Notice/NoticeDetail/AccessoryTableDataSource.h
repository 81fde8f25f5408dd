#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/NSJSONSerialization.h"
#include "UIKit/UITableView.h"

// The data source and delegate every attachment table shares: one section titled "附件", a row of
// AccessoryRow::kRowHeight per attachment, and a tap on an attachment's row handed to
// attachmentTapped. Rows outside the list show an empty cell and ignore taps.
class AccessoryTableDataSource : public UITableViewDataSource, public UITableViewDelegate {
public:
    int64_t numberOfSectionsInTableView(UITableView&) override { return 1; }
    int64_t numberOfRowsInSection(UITableView& tableView, int64_t section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override;
    std::optional<std::string> titleForHeaderInSection(UITableView&, int64_t) override;
    std::optional<double> heightForHeaderInSection(UITableView&, int64_t) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

protected:
    // The attachments shown, one a row.
    virtual const std::vector<JSON>& attachmentRows() const = 0;
    // Whether more picture types than "JPG" get the picture icon.
    virtual bool showsWidePictureTypes() const { return false; }
    virtual void attachmentTapped(const JSON& attachment) = 0;

private:
    bool isAttachmentRow(const NSIndexPath& indexPath) const;
};
