#pragma once
#include <memory>

#include "Common/TableAdaptor.h"

class NoticeDetailContentCell;
class NoticeDetailTitleCell;
class NoticeDetailViewModel;

// Data source and delegate of the notice detail's main table: one section of the title row and the text
// row, each as high as its laid-out sizing cell + 1, with a header and a footer of 10.
class NoticeDetailTableAdaptor : public TableAdaptor<NoticeDetailTableAdaptor, NoticeDetailViewModel> {
public:
    static constexpr double kSectionHeaderHeight = 10;
    static constexpr double kSectionFooterHeight = 10;

    using TableAdaptor::TableAdaptor;

    // Reloads the table and sets sectionHeight: both rows' fitted heights + 22.
    void refreshTable();
    double sectionHeight() const { return sectionHeight_; }
    void setSectionHeight(double height) { sectionHeight_ = height; }

    int64_t numberOfRowsInSection(UITableView& tableView, int64_t section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(UITableView&, int64_t) override { return kSectionHeaderHeight; }
    std::optional<double> heightForFooterInSection(UITableView&, int64_t) override { return kSectionFooterHeight; }

private:
    // Takes the two sizing cells from the table and lets it scroll.
    void prepareTable(UITableView& tableView) override;
    double titleFittingHeight(double width);
    double contentFittingHeight(double width);
    static double fittingHeight(UITableViewCell& cell, double width);

    std::shared_ptr<NoticeDetailTitleCell> titleTmpCell_;
    std::shared_ptr<NoticeDetailContentCell> contentTmpCell_;
    double sectionHeight_ = 0;
};
