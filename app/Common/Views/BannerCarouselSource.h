#pragma once
#include <cstdint>
#include <memory>

#include "SDK/PagingCarousel.h"
#include "UIKit/CGGeometry.h"

class CustomPageControl;
class UIColor;
class UIView;

// Data source and delegate of a banner: a paging carousel across a table header that wraps around from
// its last item to its first, with page dots that follow the current item. A tap on an item does
// nothing unless the banner says otherwise.
class BannerCarouselSource : public PagingCarouselDataSource, public PagingCarouselDelegate {
public:
    double carouselValueForOption(PagingCarousel& carousel, PagingCarouselOption option, double defaultValue) override;
    void carouselDidSelectItemAtIndex(PagingCarousel& carousel, int64_t index) override;
    // Moves the page dot to the current item.
    void carouselCurrentItemIndexDidChange(PagingCarousel& carousel) override;

    // The parts of the banner built last.
    std::shared_ptr<CustomPageControl> pageControl() const { return pageControl_; }
    std::shared_ptr<PagingCarousel> carousel() const { return carousel_.lock(); }

protected:
    // A paging carousel filling `header`, added to it, with `source` as its data source and delegate; the
    // source's carousel from now on.
    static std::shared_ptr<PagingCarousel> addBanner(UIView& header,
                                                     const std::shared_ptr<BannerCarouselSource>& source);
    // Page dots of 5 × 5 points `dotSpace` apart on a clear ground at `frame` in `parent`, one per item,
    // the first current; the banner's page dots from now on.
    std::shared_ptr<CustomPageControl> addPageDots(UIView& parent, CGRect frame, float dotSpace,
                                                   std::shared_ptr<UIColor> dotColor,
                                                   std::shared_ptr<UIColor> currentDotColor, int64_t itemCount);
    // A page number the page dots take: `value` clamped to an int.
    static int pageNumber(int64_t value);

private:
    std::shared_ptr<CustomPageControl> pageControl_;
    std::weak_ptr<PagingCarousel> carousel_;
};
