/*
 * Declares the carousel's option keys and a delegate whose defaults do nothing.
 * carouselValueForOption returns the given default, so a delegate overrides only what it changes.
 */
#pragma once
#include <cstdint>

class PagingCarousel;

enum class PagingCarouselOption : int64_t { Wrap = 0 };

// A carousel's call-backs; every operation is optional.
class PagingCarouselDelegate {
public:
    virtual ~PagingCarouselDelegate() = default;
    virtual double carouselValueForOption(PagingCarousel&, PagingCarouselOption, double defaultValue) {
        return defaultValue;
    }
    virtual void carouselDidSelectItemAtIndex(PagingCarousel&, int64_t) {}
    virtual void carouselCurrentItemIndexDidChange(PagingCarousel&) {}
};
