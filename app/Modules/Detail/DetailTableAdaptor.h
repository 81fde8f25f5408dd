#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "Common/TableAdaptor.h"
#include "Common/Views/BannerCarouselSource.h"
#include "Common/WeakDelegate.h"

class DetailContentRows;
class DetailTableAdaptorDelegate;
class DetailViewModel;

// Data source and delegate of the project detail table and of the picture carousel in its header.
// Section 0: title, organization, latest notice and counts; section 1: the description caption and one
// row per content model.
class DetailTableAdaptor : public TableAdaptor<DetailTableAdaptor, DetailViewModel>,
                           public BannerCarouselSource,
                           public WeakDelegate<DetailTableAdaptorDelegate> {
public:
    static constexpr double kBottomInset = 50;
    static constexpr double kPageDotsHeight = 20;

    using TableAdaptor::TableAdaptor;
    ~DetailTableAdaptor() override;

    // Builds a new header (carousel and page dots, width × 380 / 640 high) and footer and reloads the rows.
    void refreshTable(float width);

    static double headerHeight(float width);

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

private:
    // Registers the content cell nibs, sets the bottom inset and the separator colour and keeps a sizing
    // cell for text rows.
    void prepareTable(UITableView& tableView) override;
    std::shared_ptr<NSObject> contentAt(int64_t row) const;
    std::shared_ptr<UITableViewCell> fixedCell(UITableView& tableView, const NSIndexPath& indexPath);
    std::shared_ptr<UITableViewCell> contentCell(UITableView& tableView, const NSIndexPath& indexPath);
    std::optional<double> contentHeight(int64_t row);
    void reportOrganizationTap();
    void reportNoticeTap();

    std::unique_ptr<DetailContentRows> contentRows_;
};
