#pragma once
#include <memory>
#include <vector>

#include "UIKit/UIView.h"

class UIColor;

// A centred row of round dots marking the current page of a carousel. Set dotSize, dotSpace and the two
// colours first, then numberOfPages (which builds the dots) and currentPage. Changing the size, space or
// colours later does not touch the dots already built.
class CustomPageControl : public UIView {
public:
    explicit CustomPageControl(CGRect frame = CGRectZero);

    float dotSpace() const { return dotSpace_; }
    void setDotSpace(float space) { dotSpace_ = space; }
    CGSize dotSize() const { return dotSize_; }
    void setDotSize(CGSize size) { dotSize_ = size; }
    std::shared_ptr<UIColor> pageIndicatorTintColor() const { return pageIndicatorTintColor_; }
    void setPageIndicatorTintColor(std::shared_ptr<UIColor> color) { pageIndicatorTintColor_ = std::move(color); }
    std::shared_ptr<UIColor> currentPageIndicatorTintColor() const { return currentPageIndicatorTintColor_; }
    void setCurrentPageIndicatorTintColor(std::shared_ptr<UIColor> color) {
        currentPageIndicatorTintColor_ = std::move(color);
    }

    int numberOfPages() const { return numberOfPages_; }
    // Rebuilds the dots, all in the other pages' colour.
    void setNumberOfPages(int numberOfPages);
    int currentPage() const { return currentPage_; }
    // Recolours the old and the new current dot; an index outside the dots is only stored.
    void setCurrentPage(int currentPage);
    const std::vector<std::shared_ptr<UIView>>& dots() const { return dots_; }

    void layoutSubviews() override;
    // The row's size for the control's own numberOfPages; the argument is not used.
    CGSize sizeForNumberOfPages(int pageCount) const;

private:
    double rowWidth(int pageCount) const;
    void colorDotAt(int index, const std::shared_ptr<UIColor>& color);

    float dotSpace_ = 0;
    std::shared_ptr<UIColor> pageIndicatorTintColor_;
    std::shared_ptr<UIColor> currentPageIndicatorTintColor_;
    int numberOfPages_ = 0;
    int currentPage_ = 0;
    std::vector<std::shared_ptr<UIView>> dots_;
    CGSize dotSize_{};
};
