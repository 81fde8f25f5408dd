#pragma once
#include <memory>

#include "SDK/PagingCarousel.h"

class UIView;

// Data source and delegate of a banner: a paging carousel across a table header that wraps around from
// its last item to its first.
class BannerCarouselSource : public PagingCarouselDataSource, public PagingCarouselDelegate {
public:
    double carouselValueForOption(PagingCarousel& carousel, PagingCarouselOption option, double defaultValue) override;

protected:
    // A paging carousel filling `header`, added to it, with `source` as its data source and delegate.
    static std::shared_ptr<PagingCarousel> addBanner(UIView& header,
                                                     const std::shared_ptr<BannerCarouselSource>& source);
};
