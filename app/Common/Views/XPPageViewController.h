#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Common/WeakDelegate.h"
#include "UIKit/UIScrollView.h"
#include "UIKit/UIViewController.h"

class XPPageViewControllerDataSource;
class XPPageViewControllerDelegate;

// Child controllers shown as horizontal pages of one paging scroll view. Pages come alive lazily from the
// data source; only the current page and its two neighbours are alive at any time.
//
// The owner sets dataSource and delegate, adds the container as a child, places its view and calls
// reloadViewControllers.
class XPPageViewController : public UIViewController,
                             public UIScrollViewDelegate,
                             public WeakDelegate<XPPageViewControllerDelegate> {
public:
    // Orientations accepted by willRotateToInterfaceOrientation.
    static constexpr int64_t kOrientationPortrait = 1;
    static constexpr int64_t kOrientationPortraitUpsideDown = 2;
    static constexpr int64_t kOrientationLandscapeLeft = 3;
    static constexpr int64_t kOrientationLandscapeRight = 4;

    XPPageViewController() = default;

    std::shared_ptr<XPPageViewControllerDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<XPPageViewControllerDataSource>& dataSource) { dataSource_ = dataSource; }

    int64_t currentPage() const { return currentPage_; }
    void setCurrentPage(int64_t page) { currentPage_ = page; }
    // The live controller of the current page, if any.
    std::shared_ptr<UIViewController> currentChildVC() const;
    std::shared_ptr<UIScrollView> scrollView() const { return scrollView_; }
    // One entry per page: the page's controller, or nullptr while the page is not alive.
    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return viewControllers_; }
    bool respondScroll() const { return respondScroll_; }
    int64_t pageCount() const { return pageCount_; }

    // Discards every child and rebuilds the live pages around currentPage (clamped to the new count).
    void reloadViewControllers();
    // Shows a page without animation; the index is clamped to the pages.
    void selectAtIndex(int64_t index);
    // The page the scroll view's offset stands on, truncated toward zero.
    int64_t currentPageIndex() const;

    // The two steps of a page change.
    void clearPreViewControllerWithPreCurrentPage(int64_t previousPage, int64_t nowCurrentPage);
    void fillViewControllerAtIndex(int64_t index);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    // Re-lays the live pages for a view of that size.
    void viewWillTransitionToSize(CGSize size) override;
    // For systems that announce rotations by orientation.
    void willRotateToInterfaceOrientation(int64_t orientation, double duration);

    void scrollViewDidScroll(UIScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(UIScrollView& scrollView) override;

private:
    CGSize pageSize() const;
    bool isLiveWindowIndex(int64_t index, int64_t center) const;
    bool isEntryIndex(int64_t index) const;
    void attachPage(const std::shared_ptr<UIViewController>& child, int64_t index);
    void detachPage(const std::shared_ptr<UIViewController>& child);
    void moveToPage(int64_t page);
    void reportPageIndex();

    std::weak_ptr<XPPageViewControllerDataSource> dataSource_;
    int64_t currentPage_ = 0;
    std::shared_ptr<UIScrollView> scrollView_;
    std::vector<std::shared_ptr<UIViewController>> viewControllers_;
    bool respondScroll_ = false;
    int64_t pageCount_ = 0;
};
