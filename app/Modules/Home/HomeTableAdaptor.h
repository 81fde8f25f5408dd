#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Common/TableAdaptor.h"
#include "Common/Views/BannerCarouselSource.h"

class HomeViewModel;
class ProjectItem;
class UILabel;

// Data source and delegate of a home page's table (a banner header above one "ProjectCell" row per
// project) and of the banner's carousel. Taps on rows and banner items reach the page through
// projectClickCallBack.
class HomeTableAdaptor : public TableAdaptor<HomeTableAdaptor, HomeViewModel>, public BannerCarouselSource {
public:
    using ProjectClickCallBack = std::function<void(const std::shared_ptr<ProjectItem>& project)>;

    static constexpr double kBottomBarHeight = 25;

    using TableAdaptor::TableAdaptor;

    const ProjectClickCallBack& projectClickCallBack() const { return projectClickCallBack_; }
    void setProjectClickCallBack(ProjectClickCallBack callBack) { projectClickCallBack_ = std::move(callBack); }

    // Builds a new banner as the table's header when there are banner items (else the header stays as
    // it is), then reloads the rows. `width` is the page's view width.
    void refreshTable(double width);

    // The title of the banner built last.
    std::shared_ptr<UILabel> titleL() const { return titleL_; }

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
    // Registers the "ProjectCell" nib for the table.
    void prepareTable(UITableView& tableView) override;
    std::shared_ptr<UIView> makeBannerHeader(double width);
    std::shared_ptr<UIView> makeBottomBar(double width, double bannerHeight, int64_t itemCount);
    void reportTap(const std::shared_ptr<ProjectItem>& project);
    size_t projectCount() const;
    size_t topItemCount() const;
    bool isProjectRow(int64_t row) const;
    bool isTopItem(int64_t index) const;

    ProjectClickCallBack projectClickCallBack_;
    std::shared_ptr<UILabel> titleL_;
};
