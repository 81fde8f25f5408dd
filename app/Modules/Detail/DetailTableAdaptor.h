#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "Common/Views/BannerCarouselSource.h"
#include "Common/WeakDelegate.h"
#include "Foundation/NSObject.h"
#include "UIKit/UITableView.h"

class CustomPageControl;
class DetailContentRows;
class DetailTableAdaptorDelegate;
class DetailViewModel;

// Data source and delegate of the project detail table and of the picture carousel in its header.
// Section 0: title, organization, latest notice and counts; section 1: the description caption and one
// row per content model. The screen owns the table, the view model and the adaptor; the adaptor refers to
// the first two without owning them.
class DetailTableAdaptor : public NSObject,
                           public UITableViewDataSource,
                           public UITableViewDelegate,
                           public BannerCarouselSource,
                           public WeakDelegate<DetailTableAdaptorDelegate> {
public:
    static constexpr double kBottomInset = 50;
    static constexpr double kPageDotsHeight = 20;

    // Registers the content cell nibs, sets the bottom inset and the separator colour, becomes the
    // table's data source and delegate and keeps a sizing cell for text rows.
    static std::shared_ptr<DetailTableAdaptor> create(const std::shared_ptr<UITableView>& tableView,
                                                      const std::shared_ptr<DetailViewModel>& viewModel);
    DetailTableAdaptor(const std::shared_ptr<UITableView>& tableView,
                       const std::shared_ptr<DetailViewModel>& viewModel);
    ~DetailTableAdaptor() override;

    // Builds a new header (carousel and page dots, width × 380 / 640 high) and footer and reloads the rows.
    void refreshTable(float width);

    static double headerHeight(float width);
    std::shared_ptr<CustomPageControl> pageControl() const { return pageControl_; }
    std::shared_ptr<PagingCarousel> carousel() const { return carousel_.lock(); }

    // --- Table ------------------------------------------------------------------------------------
    int64_t numberOfSectionsInTableView(UITableView& tableView) override;
    int64_t numberOfRowsInSection(UITableView& tableView, int64_t section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(UITableView& tableView, int64_t section) override;
    std::optional<double> heightForFooterInSection(UITableView& tableView, int64_t section) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

    // --- Carousel ---------------------------------------------------------------------------------
    int64_t numberOfItemsInCarousel(PagingCarousel& carousel) override;
    std::shared_ptr<UIView> carouselViewForItemAtIndex(PagingCarousel& carousel, int64_t index,
                                                       std::shared_ptr<UIView> reusingView) override;
    void carouselDidSelectItemAtIndex(PagingCarousel& carousel, int64_t index) override;
    void carouselCurrentItemIndexDidChange(PagingCarousel& carousel) override;

private:
    void prepareTable(const std::shared_ptr<UITableView>& tableView);
    std::shared_ptr<NSObject> contentAt(int64_t row) const;
    std::shared_ptr<UITableViewCell> fixedCell(UITableView& tableView, const NSIndexPath& indexPath);
    std::shared_ptr<UITableViewCell> contentCell(UITableView& tableView, const NSIndexPath& indexPath);
    std::optional<double> contentHeight(int64_t row);
    void reportOrganizationTap();
    void reportNoticeTap();

    std::weak_ptr<UITableView> tableView_;
    std::shared_ptr<DetailViewModel> viewModel_;  // also the owning screen\'s
    std::shared_ptr<CustomPageControl> pageControl_;
    std::weak_ptr<PagingCarousel> carousel_;
    std::unique_ptr<DetailContentRows> contentRows_;
};
