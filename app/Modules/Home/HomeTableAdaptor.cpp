/*
 * Feeds a home page's table and its banner carousel from the shared HomeViewModel: rows come from
 * projects and carousel items from topViewModels. Each refresh with banner items builds a new
 * header. The header holds the carousel and a translucent bottom bar with page dots and a title
 * label, which carousel scrolls later retitle. Every row or item index is checked against the
 * current view model before use. An index outside it gets a blank cell, zero height or an ignored
 * tap. Taps on rows and items hand their project to the page's callback.
 */
#include "Modules/Home/HomeTableAdaptor.h"

#include "Common/ProjectList/ProjectCell.h"
#include "Common/ProjectList/ProjectCellModel.h"
#include "Common/ProjectList/ProjectCellNib.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/CustomPageControl.h"
#include "Modules/Home/HomeTopView.h"
#include "Modules/Home/HomeTopViewModel.h"
#include "Modules/Home/HomeViewModel.h"
#include "UIKit/NSBundle.h"
#include "UIKit/UIColor.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINib.h"

namespace {

// These lay out the bottom bar: the title starts 15 points from the left and stops 10 points short
// of the dots, which end 20 points from the right.
constexpr double kTitleLeftMargin = 15;
constexpr double kTitleToDotsSpace = 10;
constexpr double kDotsRightMargin = 20;

}  // namespace

void HomeTableAdaptor::prepareTable(UITableView& tableView) {
    registerProjectCellNibOnTable(tableView, ProjectCell::kReuseIdentifier);
}

// Zero when the view model is gone, so every range check then fails.
size_t HomeTableAdaptor::projectCount() const {
    const auto& model = viewModel();
    return model ? model->projects.size() : 0;
}

size_t HomeTableAdaptor::topItemCount() const {
    const auto& model = viewModel();
    return model ? model->topViewModels.size() : 0;
}

bool HomeTableAdaptor::isProjectRow(int64_t row) const {
    // The sign test comes first, so the cast to unsigned only ever sees non-negative rows.
    return row >= 0 && static_cast<uint64_t>(row) < projectCount();
}

bool HomeTableAdaptor::isTopItem(int64_t index) const {
    return index >= 0 && static_cast<uint64_t>(index) < topItemCount();
}

void HomeTableAdaptor::refreshTable(double width) {
    auto table = tableView();
    if (!table) return;
    // Without banner items the previous header, if any, stays in place.
    if (topItemCount() > 0) table->setTableHeaderView(makeBannerHeader(width));
    table->reloadData();
}

std::shared_ptr<UIView> HomeTableAdaptor::makeBannerHeader(double width) {
    const double height = HomeTopView::heightFromWidth(width);
    auto header = std::make_shared<UIView>(CGRectMake(0, 0, width, height));

    // The banner is given this adaptor, and reloadData then fills it from the carousel methods
    // below.
    auto banner = addBanner(*header, sharedAs<HomeTableAdaptor>());
    banner->reloadData();

    const auto itemCount = static_cast<int64_t>(topItemCount());
    header->addSubview(makeBottomBar(width, height, itemCount));
    // The label starts with the first item's title to match the carousel's first item.
    // carouselCurrentItemIndexDidChange changes it afterwards.
    if (const auto& model = viewModel(); model && !model->topViewModels.empty())
        titleL_->setText(model->topViewModels.front()->title);
    return header;
}

std::shared_ptr<UIView> HomeTableAdaptor::makeBottomBar(double width, double bannerHeight, int64_t itemCount) {
    // The bar sits on the banner's bottom edge. For example, a 320-wide banner is 150 high, so the
    // bar spans y 125 to 150.
    auto bar = std::make_shared<UIView>(CGRectMake(0, bannerHeight - kBottomBarHeight, width, kBottomBarHeight));
    bar->setBackgroundColor(colorWithHexValue(0x000000, 0.5));

    auto dots = addPageDots(*bar, CGRectZero, 7, colorWithHexValue(0x000000, 0.8), UIColor::whiteColor(), itemCount);
    // The dots are sized for their page count and right-aligned, and the title takes the width
    // left of them. For example, with width 320 and dots 40 wide, the dots start at x 260 and the
    // title runs from 15 to 250, which is 235 wide.
    const CGSize dotsSize = dots->sizeForNumberOfPages(dots->numberOfPages());
    dots->setFrame(CGRectMake(width - dotsSize.width - kDotsRightMargin, 0, dotsSize.width, kBottomBarHeight));

    auto title = makeLabel(UIColor::whiteColor(), defaultFont(12), NSTextAlignment::Left, false, false);
    bar->addSubview(title);
    title->setFrame(CGRectMake(kTitleLeftMargin, 0, dots->frame().origin.x - kTitleToDotsSpace - kTitleLeftMargin,
                               kBottomBarHeight));
    // Kept so that carousel scrolls can retitle it. Each new header replaces it.
    titleL_ = title;
    return bar;
}

void HomeTableAdaptor::reportTap(const std::shared_ptr<ProjectItem>& project) {
    // A copy: the handler may release the page that owns this adaptor.
    if (auto callBack = projectClickCallBack_) callBack(project);
}

// --- Table ------------------------------------------------------------------------------------------

int64_t HomeTableAdaptor::numberOfRowsInSection(UITableView&, int64_t) { return static_cast<int64_t>(projectCount()); }

std::shared_ptr<UITableViewCell> HomeTableAdaptor::cellForRowAtIndexPath(UITableView& tableView,
                                                                         const NSIndexPath& indexPath) {
    // A row outside the model, or a failed dequeue, gets a blank default cell, because the table
    // needs a cell for every row.
    if (isProjectRow(indexPath.row)) {
        const auto& project = viewModel()->projects[static_cast<size_t>(indexPath.row)];
        if (auto cell = ProjectCell::dequeueConfigured(tableView, indexPath, project)) return cell;
    }
    return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default);
}

std::optional<double> HomeTableAdaptor::heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    // Rows outside the model get zero height.
    return isProjectRow(indexPath.row) ? projectCellHeight : 0.0;
}

void HomeTableAdaptor::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    // Even a row outside the model is deselected before being ignored.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (!isProjectRow(indexPath.row)) return;
    reportTap(viewModel()->projects[static_cast<size_t>(indexPath.row)]->model);
}

// --- Carousel ---------------------------------------------------------------------------------------

int64_t HomeTableAdaptor::numberOfItemsInCarousel(PagingCarousel&) { return static_cast<int64_t>(topItemCount()); }

std::shared_ptr<UIView> HomeTableAdaptor::carouselViewForItemAtIndex(PagingCarousel& carousel, int64_t index,
                                                                     std::shared_ptr<UIView>) {
    // A new view is made on every call, and the reusing view is not used.
    auto itemView = HomeTopView::create(carousel.bounds());
    if (isTopItem(index)) itemView->configureView(viewModel()->topViewModels[static_cast<size_t>(index)]);
    return itemView;
}

void HomeTableAdaptor::carouselDidSelectItemAtIndex(PagingCarousel&, int64_t index) {
    if (!isTopItem(index)) return;
    reportTap(viewModel()->topViewModels[static_cast<size_t>(index)]->topModel);
}

void HomeTableAdaptor::carouselCurrentItemIndexDidChange(PagingCarousel& carousel) {
    // The base class moves the page dot first. The title follows only for a valid index while a
    // label exists.
    BannerCarouselSource::carouselCurrentItemIndexDidChange(carousel);
    const int64_t current = carousel.currentItemIndex();
    if (isTopItem(current) && titleL_)
        titleL_->setText(viewModel()->topViewModels[static_cast<size_t>(current)]->title);
}
