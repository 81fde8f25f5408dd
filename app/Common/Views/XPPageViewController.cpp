/*
 * Keeps one entry per page in viewControllers_, filled only for the current page and its
 * neighbours; the content is pageCount pages wide, and each child view sits at its index times the
 * page width. reloadViewControllers rebuilds everything. A page change, from selectAtIndex or from
 * a finished deceleration, first detaches the pages that fell out of the old window, then fills
 * the new window and tells the delegate. Layout passes and rotations resize the content and
 * re-place only the live pages; respondScroll_ silences scroll reports while selectAtIndex moves
 * the offset itself.
 */
#include "XPPageViewController.h"

#include <algorithm>

#include "Common/Views/XPPageRotatableChild.h"
#include "Common/Views/XPPageViewControllerDataSource.h"
#include "Common/Views/XPPageViewControllerDelegate.h"
#include "Foundation/Numbers.h"
#include "UIKit/UIColor.h"

std::shared_ptr<UIViewController> XPPageViewController::currentChildVC() const {
    // currentPage_ can be set before any reload, so it may point past the entries; such a page
    // gives nullptr.
    if (!isEntryIndex(currentPage_)) return nullptr;
    return viewControllers_[static_cast<size_t>(currentPage_)];
}

void XPPageViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(UIColor::clearColor());
    setAutomaticallyAdjustsScrollViewInsets(false);

    scrollView_ = std::make_shared<UIScrollView>(root->bounds());
    scrollView_->setBackgroundColor(UIColor::clearColor());
    root->addSubview(scrollView_);
    scrollView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    scrollView_->setAlwaysBounceVertical(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setPagingEnabled(true);
    scrollView_->setDelegate(sharedAs<UIScrollViewDelegate>());
    // Child frames are set by hand from the page size, so the scroll view must not resize them.
    scrollView_->setAutoresizesSubviews(false);
}

void XPPageViewController::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    auto root = view();
    scrollView_->setFrame(root->bounds());
    // Each layout pass re-places the live pages for the current bounds.
    viewWillTransitionToSize(root->bounds().size);
}

CGSize XPPageViewController::pageSize() const { return scrollView_ ? scrollView_->bounds().size : CGSizeZero; }

bool XPPageViewController::isLiveWindowIndex(int64_t index, int64_t center) const {
    // Example: center 4 gives pages 3, 4 and 5.
    return index >= center - 1 && index <= center + 1;
}

bool XPPageViewController::isEntryIndex(int64_t index) const {
    return index >= 0 && index < static_cast<int64_t>(viewControllers_.size());
}

void XPPageViewController::attachPage(const std::shared_ptr<UIViewController>& child, int64_t index) {
    CGSize page = pageSize();
    auto childView = child->view();
    // Example: index 2 with a page width of 320 puts the child at x 640.
    childView->setFrame(CGRectMake(static_cast<double>(index) * page.width, 0, page.width, page.height));
    scrollView_->addSubview(childView);
}

void XPPageViewController::detachPage(const std::shared_ptr<UIViewController>& child) {
    // viewIfLoaded avoids loading a view only to remove it.
    if (auto childView = child->viewIfLoaded()) childView->removeFromSuperview();
    child->willMoveToParentViewController(nullptr);
    child->removeFromParentViewController();
}

void XPPageViewController::reloadViewControllers() {
    // Loading the view runs viewDidLoad, so scrollView_ exists below.
    view();  // the scroll view exists once the view is loaded
    respondScroll_ = true;
    for (const auto& child : viewControllers_)
        if (child) detachPage(child);
    scrollView_->setFrame(view()->bounds());
    viewControllers_.clear();

    auto source = dataSource();
    pageCount_ = source ? source->numberOfViewControllersInPageViewController(*this) : 0;
    // With no data source or no pages the vector stays empty, and currentPage_ is not clamped.
    if (pageCount_ < 1) return;

    CGSize page = pageSize();
    scrollView_->setContentSize(CGSizeMake(static_cast<double>(pageCount_) * page.width, 0));
    // Example: currentPage_ 7 with 5 pages becomes 4.
    currentPage_ = std::clamp<int64_t>(currentPage_, 0, pageCount_ - 1);

    for (int64_t index = 0; index < pageCount_; ++index) {
        std::shared_ptr<UIViewController> child;
        // Pages outside the window, and pages the data source returns nullptr for, stay empty;
        // fillViewControllerAtIndex asks again later.
        if (isLiveWindowIndex(index, currentPage_)) child = source->viewControllerAtIndex(index, *this);
        if (!child) {
            viewControllers_.push_back(nullptr);
            continue;
        }
        attachPage(child, index);
        viewControllers_.push_back(child);
        addChildViewController(child);
        child->didMoveToParentViewController(this);
    }
    scrollView_->setContentOffset(CGPointMake(static_cast<double>(currentPage_) * page.width, 0), false);
}

void XPPageViewController::selectAtIndex(int64_t index) {
    if (index < 0) index = 0;
    // The upper clamp needs pages; with none, any non-negative index is kept.
    if (pageCount_ >= 1 && index >= pageCount_) index = pageCount_ - 1;
    if (index == currentPage_) return;

    int64_t previous = currentPage_;
    currentPage_ = index;
    if (scrollView_) {
        // Without this, moving the offset here would report scroll positions to the delegate.
        respondScroll_ = false;
        scrollView_->setContentOffset(CGPointMake(static_cast<double>(currentPage_) * pageSize().width, 0), false);
        respondScroll_ = true;
    }
    // The old window is cleared before the new one is filled. Example: from page 2 to 5, pages 1
    // to 3 are detached and 4 to 6 are filled.
    clearPreViewControllerWithPreCurrentPage(previous, currentPage_);
    moveToPage(currentPage_);
}

void XPPageViewController::moveToPage(int64_t page) {
    fillViewControllerAtIndex(page);
    fillViewControllerAtIndex(page + 1);
    fillViewControllerAtIndex(page - 1);
    reportPageIndex();
}

void XPPageViewController::reportPageIndex() {
    auto listener = delegate();
    if (listener && listener->respondsToPageScrollToIndex()) listener->pageScrollToIndex(*this, currentPage_);
}

int64_t XPPageViewController::currentPageIndex() const {
    if (!scrollView_) return 0;
    double width = scrollView_->bounds().size.width;
    if (width <= 0) return 0;
    // Example: an offset of 480 at width 320 gives 1.5, so page 1.
    return saturatingCast<int64_t>(scrollView_->contentOffset().x / width);
}

void XPPageViewController::clearPreViewControllerWithPreCurrentPage(int64_t previousPage, int64_t nowCurrentPage) {
    if (previousPage == nowCurrentPage || previousPage < -1) return;
    // Only the old page and its two neighbours can still be live, so only those are checked.
    for (int64_t index : {previousPage, previousPage + 1, previousPage - 1}) {
        if (!isEntryIndex(index) || isLiveWindowIndex(index, nowCurrentPage)) continue;
        auto& entry = viewControllers_[static_cast<size_t>(index)];
        if (!entry) continue;
        // The entry is emptied before detachPage runs the child's removal calls.
        auto child = std::move(entry);
        entry = nullptr;
        detachPage(child);
    }
}

void XPPageViewController::fillViewControllerAtIndex(int64_t index) {
    // An out-of-range page or one already live is left alone.
    if (!isEntryIndex(index) || viewControllers_[static_cast<size_t>(index)]) return;
    auto source = dataSource();
    if (!source || !scrollView_) return;
    auto child = source->viewControllerAtIndex(index, *this);
    if (!child) return;
    attachPage(child, index);
    viewControllers_[static_cast<size_t>(index)] = child;
    addChildViewController(child);
    child->didMoveToParentViewController(this);
}

void XPPageViewController::viewWillTransitionToSize(CGSize size) {
    if (pageCount_ < 1 || !scrollView_) return;
    scrollView_->setContentSize(CGSizeMake(size.width * static_cast<double>(pageCount_), 0));
    scrollView_->setContentOffset(CGPointMake(size.width * static_cast<double>(currentPage_), 0), false);
    // Only the window around the current page can hold children.
    for (int64_t index : {currentPage_, currentPage_ - 1, currentPage_ + 1}) {
        if (!isEntryIndex(index)) continue;
        auto child = viewControllers_[static_cast<size_t>(index)];
        if (!child) continue;
        if (auto childView = child->viewIfLoaded())
            childView->setFrame(CGRectMake(size.width * static_cast<double>(index), 0, size.width, size.height));
        // Children that implement XPPageRotatableChild hear the new size.
        if (auto rotatable = std::dynamic_pointer_cast<XPPageRotatableChild>(child)) rotatable->rotateToSize(size);
    }
}

void XPPageViewController::willRotateToInterfaceOrientation(int64_t orientation, double duration) {
    CGSize bounds = view()->bounds().size;
    double shorter = std::min(bounds.width, bounds.height);
    double longer = std::max(bounds.width, bounds.height);
    CGSize size = CGSizeZero;
    // Example: bounds of 320 × 568 turning to landscape give 568 × 320; an unknown orientation
    // gives a zero size.
    if (orientation == kOrientationLandscapeLeft || orientation == kOrientationLandscapeRight)
        size = CGSizeMake(longer, shorter);
    else if (orientation == kOrientationPortrait || orientation == kOrientationPortraitUpsideDown)
        size = CGSizeMake(shorter, longer);
    viewWillTransitionToSize(size);
}

void XPPageViewController::scrollViewDidScroll(UIScrollView& scrollView) {
    if (!respondScroll_) return;
    auto listener = delegate();
    if (!listener || !listener->respondsToPageScrollAtPosition()) return;
    double width = scrollView.bounds().size.width;
    if (width <= 0) return;
    // Example: an offset of 480 at width 320 reports 1.5, halfway between pages 1 and 2.
    listener->pageScrollAtPosition(*this, scrollView.contentOffset().x / width);
}

void XPPageViewController::scrollViewDidEndDecelerating(UIScrollView& scrollView) {
    int64_t now = currentPageIndex();
    // A swipe that settles back on the same page changes nothing.
    if (now == currentPage_) return;
    int64_t previous = currentPage_;
    currentPage_ = now;
    clearPreViewControllerWithPreCurrentPage(previous, currentPage_);
    moveToPage(currentPage_);
}
