/*
 * Draws a centred row of dots. rowWidth sizes the row, setNumberOfPages builds the dots at the
 * frame's centre, and layoutSubviews re-centres them on each layout. setCurrentPage recolours dots
 * through colorDotAt, which skips indices outside dots_.
 */
#include "CustomPageControl.h"

#include "UIKit/UIColor.h"

CustomPageControl::CustomPageControl(CGRect frame) : UIView(frame) { setBackgroundColor(UIColor::clearColor()); }

double CustomPageControl::rowWidth(int pageCount) const {
    // Dots plus the gaps between them: 3 dots 8 wide with a space of 6 give 24 + 12 = 36.
    double width = pageCount * dotSize_.width;
    if (pageCount >= 2) width += (pageCount - 1) * static_cast<double>(dotSpace_);
    return width;
}

void CustomPageControl::setNumberOfPages(int numberOfPages) {
    numberOfPages_ = numberOfPages;
    auto subviews = this->subviews();
    // Every subview is removed, not only the dots, so anything else added to the control goes too.
    for (const auto& subview : subviews) subview->removeFromSuperview();
    dots_.clear();
    if (numberOfPages < 1) return;

    CGRect frame = this->frame();
    // With a 36-point row in a 100-point frame, the first dot starts at x 32.
    double x = (frame.size.width - rowWidth(numberOfPages)) * 0.5;
    double y = (frame.size.height - dotSize_.height) * 0.5;
    for (int index = 0; index < numberOfPages; ++index) {
        auto dot = UIView::create(CGRectMake(x, y, dotSize_.width, dotSize_.height));
        dot->setBackgroundColor(pageIndicatorTintColor_);
        // Half the width as the radius makes a circle when the dot size is square.
        dot->setCornerRadius(dotSize_.width / 2);
        dot->setMasksToBounds(true);
        addSubview(dot);
        dots_.push_back(dot);
        x += dotSize_.width + dotSpace_;
    }
}

void CustomPageControl::colorDotAt(int index, const std::shared_ptr<UIColor>& color) {
    if (index < 0 || static_cast<size_t>(index) >= dots_.size()) return;
    dots_[static_cast<size_t>(index)]->setBackgroundColor(color);
}

void CustomPageControl::setCurrentPage(int currentPage) {
    colorDotAt(currentPage_, pageIndicatorTintColor_);
    currentPage_ = currentPage;
    colorDotAt(currentPage_, currentPageIndicatorTintColor_);
}

void CustomPageControl::layoutSubviews() {
    CGRect bounds = this->bounds();
    double x = (bounds.size.width - rowWidth(numberOfPages_)) * 0.5;
    double y = (bounds.size.height - dotSize_.height) * 0.5;
    for (const auto& subview : subviews()) {
        subview->setFrame(CGRectMake(x, y, dotSize_.width, dotSize_.height));
        x += dotSize_.width + dotSpace_;
    }
}

CGSize CustomPageControl::sizeForNumberOfPages(int pageCount) const {
    return CGSizeMake(rowWidth(numberOfPages_), dotSize_.height);
}
