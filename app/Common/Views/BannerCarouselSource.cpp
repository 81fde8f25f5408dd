#include "Common/Views/BannerCarouselSource.h"

#include "UIKit/UIView.h"

double BannerCarouselSource::carouselValueForOption(PagingCarousel&, PagingCarouselOption option, double defaultValue) {
    return option == PagingCarouselOption::Wrap ? 1.0 : defaultValue;
}

std::shared_ptr<PagingCarousel> BannerCarouselSource::addBanner(UIView& header,
                                                                const std::shared_ptr<BannerCarouselSource>& source) {
    auto banner = PagingCarousel::create(header.bounds());
    header.addSubview(banner);
    banner->setType(0);
    banner->setPagingEnabled(true);
    banner->setDataSource(source);
    banner->setDelegate(source);
    return banner;
}
