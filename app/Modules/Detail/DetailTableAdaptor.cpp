/*
 * Feeds the project detail table and its picture carousel from a DetailViewModel. The table has
 * two sections: four fixed rows (title, organization, notice, counts), then a caption row followed
 * by one row per description item. Those item rows get their cells and heights from the
 * DetailContentRows made in prepareTable. refreshTable rebuilds the header carousel with page dots
 * and reloads everything. Taps on the organization and notice rows are passed to the delegate when
 * it answers true to the matching respondsTo query.
 */
#include "Modules/Detail/DetailTableAdaptor.h"

#include "Common/AppTheme.h"
#include "Common/DetailContent/DetailContentRows.h"
#include "Common/Request/DetailModel.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/CommonTableFooterView.h"
#include "Common/Views/XPImageView.h"
#include "Common/Views/XPImageViewRequestor.h"
#include "Modules/Detail/DetailContentTitleCell.h"
#include "Modules/Detail/DetailCountCell.h"
#include "Modules/Detail/DetailTableAdaptorDelegate.h"
#include "Modules/Detail/DetailTitleCell.h"
#include "Modules/Detail/DetailTitleTextCell.h"
#include "Modules/Detail/DetailViewModel.h"
#include "UIKit/UIColor.h"

namespace {

// Row numbers of section 0; the cell, height and tap code all switch on these values.
enum FixedRow : int64_t { TitleRow = 0, OrganizationRow = 1, NoticeRow = 2, CountRow = 3, FixedRowCount = 4 };
constexpr int64_t kSectionCount = 2;
constexpr long kSeparatorColor = 0xEAEAEA;
// Near-zero header heights and a 0.1 footer on the last section keep the sections together,
// leaving only a 10-point gap after the fixed rows.
constexpr double kSectionHeaderHeight = 0.01;
constexpr double kFirstSectionFooterHeight = 10;
constexpr double kLastSectionFooterHeight = 0.1;

std::shared_ptr<UITableViewCell> emptyCell() {
    return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default);
}

}  // namespace

DetailTableAdaptor::~DetailTableAdaptor() = default;

void DetailTableAdaptor::prepareTable(UITableView& tableView) {
    // contentRows_ exists only after this runs; until then, description rows get blank cells and
    // zero heights.
    contentRows_ = std::make_unique<DetailContentRows>(tableView);
    setBottomContentInset(tableView, kBottomInset);
    tableView.setSeparatorColor(colorWithHexValue(kSeparatorColor));
}

// The header keeps a 640:380 ratio, so a 320-point width gives 190 points.
double DetailTableAdaptor::headerHeight(float width) { return width * 380.0f / 640.0f; }

void DetailTableAdaptor::refreshTable(float width) {
    auto table = tableView();
    if (!table) return;
    const double height = headerHeight(width);
    auto header = std::make_shared<UIView>(CGRectMake(0, 0, width, height));

    auto carousel = addBanner(*header, sharedAs<DetailTableAdaptor>());
    table->setTableHeaderView(header);

    const auto& model = viewModel();
    // There is one dot per image along the header's bottom edge; with no view model there are no
    // dots.
    addPageDots(*header, CGRectMake(0, height - kPageDotsHeight, width, kPageDotsHeight), 5,
                colorWithHexValue(0xFFFFFF, 0.9), AppTheme::themeColor(),
                model ? static_cast<int64_t>(model->images.size()) : 0);
    carousel->reloadData();

    table->reloadData();
    table->setTableFooterView(CommonTableFooterView::newInstance());
}

// --- Table ------------------------------------------------------------------------------------------

int64_t DetailTableAdaptor::numberOfSectionsInTableView(UITableView&) { return kSectionCount; }

int64_t DetailTableAdaptor::numberOfRowsInSection(UITableView&, int64_t section) {
    // Section 0 always has four rows, even without a view model; those rows then get blank cells.
    if (section == 0) return FixedRowCount;
    if (section != 1) return 0;
    const auto& model = viewModel();
    // One caption row plus the contents: 3 description items give 4 rows, and no view model gives
    // just the caption.
    return (model ? static_cast<int64_t>(model->contents.size()) : 0) + 1;
}

std::shared_ptr<NSObject> DetailTableAdaptor::contentAt(int64_t row) const {
    const auto& model = viewModel();
    // Row 0 is the caption, so row 1 maps to contents[0]; row 0 or a row past the end gives null.
    const int64_t index = row - 1;
    if (!model || index < 0 || static_cast<uint64_t>(index) >= model->contents.size()) return nullptr;
    return model->contents[static_cast<size_t>(index)];
}

std::shared_ptr<UITableViewCell> DetailTableAdaptor::cellForRowAtIndexPath(UITableView& tableView,
                                                                           const NSIndexPath& indexPath) {
    if (indexPath.section == 0) return fixedCell(tableView, indexPath);
    if (indexPath.section == 1) return contentCell(tableView, indexPath);
    // Any other section gets a blank default cell rather than null.
    return emptyCell();
}

std::shared_ptr<UITableViewCell> DetailTableAdaptor::fixedCell(UITableView& tableView, const NSIndexPath& indexPath) {
    const auto& model = viewModel();
    // With a view model present, each fixed row's sub-model is dereferenced, so the title,
    // organization, notice and count models must all be set.
    if (!model) return emptyCell();
    std::shared_ptr<UITableViewCell> cell;
    switch (indexPath.row) {
        case TitleRow: cell = DetailTitleCell::dequeueConfigured(tableView, indexPath, *model->titleModel); break;
        case OrganizationRow:
            cell = DetailTitleTextCell::dequeueConfigured(tableView, indexPath, *model->organizationModel);
            break;
        case NoticeRow: cell = DetailTitleTextCell::dequeueConfigured(tableView, indexPath, *model->noticeModel); break;
        case CountRow: cell = DetailCountCell::dequeueConfigured(tableView, indexPath, *model->countModol); break;
        default: break;
    }
    return cell ? cell : emptyCell();
}

std::shared_ptr<UITableViewCell> DetailTableAdaptor::contentCell(UITableView& tableView, const NSIndexPath& indexPath) {
    if (indexPath.row == 0) {
        // The caption cell is the one registered under DetailContentTitleCell's identifier; if
        // none comes back, a blank cell is used.
        auto cell = tableView.dequeueReusableCellWithIdentifier(DetailContentTitleCell::kReuseIdentifier, indexPath);
        return cell ? cell : emptyCell();
    }
    auto cell = contentRows_ ? contentRows_->cell(tableView, contentAt(indexPath.row), indexPath) : nullptr;
    return cell ? cell : emptyCell();
}

std::optional<double> DetailTableAdaptor::heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    if (indexPath.section == 0) {
        const auto& model = viewModel();
        switch (indexPath.row) {
            // Only the title row's height depends on its model; without a view model it is 0.
            case TitleRow: return model ? DetailTitleCell::cellHeightForModel(*model->titleModel) : 0.0;
            case OrganizationRow:
            case NoticeRow: return DetailTitleTextCell::cellHeight;
            case CountRow: return DetailCountCell::cellHeight;
            default: return 0.0;
        }
    }
    if (indexPath.section == 1) {
        if (indexPath.row == 0) return DetailContentTitleCell::cellHeight;
        return contentHeight(indexPath.row);
    }
    return 0.0;
}

std::optional<double> DetailTableAdaptor::contentHeight(int64_t row) {
    if (!contentRows_) return 0.0;
    // When DetailContentRows gives no height, the row is 0 points tall.
    return contentRows_->height(contentAt(row)).value_or(0.0);
}

std::optional<double> DetailTableAdaptor::heightForHeaderInSection(UITableView&, int64_t) {
    return kSectionHeaderHeight;
}

std::optional<double> DetailTableAdaptor::heightForFooterInSection(UITableView&, int64_t section) {
    return section == 0 ? kFirstSectionFooterHeight : kLastSectionFooterHeight;
}

void DetailTableAdaptor::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    // The row is deselected first, so every tapped row loses its highlight, including rows with no
    // action.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section != 0) return;
    if (indexPath.row == OrganizationRow) reportOrganizationTap();
    if (indexPath.row == NoticeRow) reportNoticeTap();
}

void DetailTableAdaptor::reportOrganizationTap() {
    const auto& model = viewModel();
    if (!model || !model->model) return;
    // Expects the project to be set. Nothing is reported for an empty organization identifier or
    // for a delegate that does not answer true to respondsToDidClickOrganization.
    const std::string organizationId = model->model->project->organizationId;
    auto delegate = this->delegate();
    if (organizationId.empty() || !delegate || !delegate->respondsToDidClickOrganization()) return;
    delegate->adaptorDidClickOrganization(*this, organizationId);
}

void DetailTableAdaptor::reportNoticeTap() {
    const auto& model = viewModel();
    // The notice tap is reported only when a latest notice with an identifier exists, and it
    // passes the project's identifier, not the notice's.
    if (!model || !model->model || model->model->latestNotice->id.empty()) return;
    const std::string projectId = model->model->project->id;
    auto delegate = this->delegate();
    if (!delegate || !delegate->respondsToDidClickNotice()) return;
    delegate->adaptorDidClickNotice(*this, projectId);
}

// --- Carousel ---------------------------------------------------------------------------------------

int64_t DetailTableAdaptor::numberOfItemsInCarousel(PagingCarousel&) {
    const auto& model = viewModel();
    return model ? static_cast<int64_t>(model->images.size()) : 0;
}

std::shared_ptr<UIView> DetailTableAdaptor::carouselViewForItemAtIndex(PagingCarousel& carousel, int64_t index,
                                                                       std::shared_ptr<UIView>) {
    // A new picture view the size of the carousel is made for each item; an index outside the
    // image list leaves it without a picture.
    auto picture = XPImageView::create(carousel.bounds());
    const auto& model = viewModel();
    if (model && index >= 0 && static_cast<uint64_t>(index) < model->images.size())
        picture->setRequestor(XPImageViewRequestor::create(model->images[static_cast<size_t>(index)]));
    return picture;
}
