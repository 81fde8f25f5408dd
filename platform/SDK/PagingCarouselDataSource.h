#pragma once
#include <cstdint>
#include <memory>

class PagingCarousel;
class UIView;

// Supplies a carousel's items.
class PagingCarouselDataSource {
public:
    virtual ~PagingCarouselDataSource() = default;
    virtual int64_t numberOfItemsInCarousel(PagingCarousel& carousel) = 0;
    // The view of item `index`; `reusingView` is the view the item had before a reload, or nullptr.
    virtual std::shared_ptr<UIView> carouselViewForItemAtIndex(PagingCarousel& carousel, int64_t index,
                                                               std::shared_ptr<UIView> reusingView) = 0;
};
