/*
 * Serves as a paging carousel's data source and delegate for a banner. addBanner builds the
 * carousel and wires it to this source, addPageDots builds the dots, and each index change the
 * carousel reports moves the current dot. The source owns the dots but holds the carousel weakly,
 * so the banner lives only as long as another owner keeps it.
 */
#include "Common/Views/BannerCarouselSource.h"

#include <algorithm>
#include <limits>

#include "Common/Views/CustomPageControl.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIView.h"

double BannerCarouselSource::carouselValueForOption(PagingCarousel&, PagingCarouselOption option, double defaultValue) {
    // Answering 1 for the wrap option makes the carousel wrap from last to first; every other
    // option keeps the carousel's default.
    return option == PagingCarouselOption::Wrap ? 1.0 : defaultValue;
}

void BannerCarouselSource::carouselDidSelectItemAtIndex(PagingCarousel&, int64_t) {}

void BannerCarouselSource::carouselCurrentItemIndexDidChange(PagingCarousel& carousel) {
    // Before addPageDots there are no dots, so the change is ignored.
    if (pageControl_) pageControl_->setCurrentPage(pageNumber(carousel.currentItemIndex()));
}

std::shared_ptr<PagingCarousel> BannerCarouselSource::addBanner(UIView& header,
                                                                const std::shared_ptr<BannerCarouselSource>& source) {
    auto banner = PagingCarousel::create(header.bounds());
    header.addSubview(banner);
    banner->setType(0);
    banner->setPagingEnabled(true);
    banner->setDataSource(source);
    banner->setDelegate(source);
    // The carousel is held weakly, so carousel() returns null once no other owner holds it.
    source->carousel_ = banner;
    return banner;
}

std::shared_ptr<CustomPageControl> BannerCarouselSource::addPageDots(UIView& parent, CGRect frame, float dotSpace,
                                                                     std::shared_ptr<UIColor> dotColor,
                                                                     std::shared_ptr<UIColor> currentDotColor,
                                                                     int64_t itemCount) {
    auto dots = std::make_shared<CustomPageControl>(frame);
    dots->setBackgroundColor(UIColor::clearColor());
    dots->setDotSize(CGSizeMake(5, 5));
    dots->setDotSpace(dotSpace);
    dots->setPageIndicatorTintColor(std::move(dotColor));
    dots->setCurrentPageIndicatorTintColor(std::move(currentDotColor));
    parent.addSubview(dots);
    dots->setNumberOfPages(pageNumber(itemCount));
    dots->setCurrentPage(0);
    pageControl_ = dots;
    return dots;
}

int BannerCarouselSource::pageNumber(int64_t value) {
    // Clamping keeps a huge count from wrapping. Where int is 32 bits, 5,000,000,000 becomes
    // 2,147,483,647.
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
