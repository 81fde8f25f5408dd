#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Common/Views/BannerCarouselSource.h"
#include "Foundation/NSObject.h"
#include "UIKit/UITableView.h"

class CustomPageControl;
class HomeViewModel;
class ProjectItem;
class UILabel;

// Data source and delegate of a home page's table (a banner header above one "ProjectCell" row per
// project) and of the banner's carousel. Taps on rows and banner items reach the page through
// projectClickCallBack. The page owns the table, the view model and the adaptor; the adaptor refers to
// the first two without owning them.
class HomeTableAdaptor : public NSObject,
                         public UITableViewDataSource,
                         public UITableViewDelegate,
                         public BannerCarouselSource {
public:
    using ProjectClickCallBack = std::function<void(const std::shared_ptr<ProjectItem>& project)>;

    static constexpr const char* kCellIdentifier = "ProjectCell";
    static constexpr double kBottomBarHeight = 25;

    // Registers the "ProjectCell" nib for the table and becomes its data source and delegate.
    static std::shared_ptr<HomeTableAdaptor> create(const std::shared_ptr<UITableView>& tableView,
                                                    const std::shared_ptr<HomeViewModel>& viewModel);
    HomeTableAdaptor(const std::shared_ptr<UITableView>& tableView, const std::shared_ptr<HomeViewModel>& viewModel);

    const ProjectClickCallBack& projectClickCallBack() const { return projectClickCallBack_; }
    void setProjectClickCallBack(ProjectClickCallBack callBack) { projectClickCallBack_ = std::move(callBack); }

    // Builds a new banner as the table's header when there are banner items (else the header stays as
    // it is), then reloads the rows. `width` is the page's view width.
    void refreshTable(double width);

    // The parts of the banner built last.
    std::shared_ptr<UILabel> titleL() const { return titleL_; }
    std::shared_ptr<CustomPageControl> pageControl() const { return pageControl_; }
    std::shared_ptr<PagingCarousel> carousel() const { return carousel_.lock(); }

    // --- Table ------------------------------------------------------------------------------------
    int64_t numberOfRowsInSection(UITableView& tableView, int64_t section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

    // --- Carousel ---------------------------------------------------------------------------------
    int64_t numberOfItemsInCarousel(PagingCarousel& carousel) override;
    std::shared_ptr<UIView> carouselViewForItemAtIndex(PagingCarousel& carousel, int64_t index,
                                                       std::shared_ptr<UIView> reusingView) override;
    void carouselDidSelectItemAtIndex(PagingCarousel& carousel, int64_t index) override;
    // Moves the page dot and the title to the current item.
    void carouselCurrentItemIndexDidChange(PagingCarousel& carousel) override;

private:
    std::shared_ptr<UIView> makeBannerHeader(double width);
    std::shared_ptr<UIView> makeBottomBar(double width, double bannerHeight, int64_t itemCount);
    void reportTap(const std::shared_ptr<ProjectItem>& project);
    size_t projectCount() const;
    size_t topItemCount() const;
    bool isProjectRow(int64_t row) const;
    bool isTopItem(int64_t index) const;

    ProjectClickCallBack projectClickCallBack_;
    std::weak_ptr<UITableView> tableView_;
    std::shared_ptr<HomeViewModel> viewModel_;  // also the owning screen\'s
    std::shared_ptr<UILabel> titleL_;
    std::shared_ptr<CustomPageControl> pageControl_;
    std::weak_ptr<PagingCarousel> carousel_;
};
