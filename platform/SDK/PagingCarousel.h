#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "SDK/PagingCarouselDataSource.h"
#include "SDK/PagingCarouselDelegate.h"
#include "UIKit/UIView.h"

class UIScrollView;

// A banner of items side by side in a row (the linear type, 0), each as wide as the carousel, moved by
// whole items. Only the current item shows; with the wrap option on, the item after the last is the first.
// A person moves it with the finger: the row follows a horizontal drag (the neighbour comes into view) and
// on release settles on the neighbour or back on the current item, as a paging scroll view does; since the
// row is the innermost horizontal scroller under the finger, it takes horizontal drags before an enclosing
// paging view. A tap selects the current item.
// Item views are asked for on reloadData (the first kEagerItems of them and the neighbours of the current
// item) and otherwise when an item becomes current or adjacent; loaded views are kept until the next reload.
// With no items the current index is 0 and nothing can be selected. Main thread only.
class PagingCarousel : public UIView {
public:
    static constexpr int64_t kEagerItems = 64;

    explicit PagingCarousel(CGRect frame = CGRectZero);
    static std::shared_ptr<PagingCarousel> create(CGRect frame = CGRectZero);

    void setType(int64_t type) { type_ = type; }
    int64_t type() const { return type_; }
    void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
    bool isPagingEnabled() const { return pagingEnabled_; }

    // Both held weakly.
    void setDataSource(const std::shared_ptr<PagingCarouselDataSource>& dataSource) { dataSource_ = dataSource; }
    std::shared_ptr<PagingCarouselDataSource> dataSource() const { return dataSource_.lock(); }
    void setDelegate(const std::shared_ptr<PagingCarouselDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<PagingCarouselDelegate> delegate() const { return delegate_.lock(); }

    // Asks the data source for the number of items and their views; the current index is kept when still
    // valid (else clamped) and the delegate hears of a change.
    void reloadData();
    int64_t numberOfItems() const { return numberOfItems_; }
    int64_t currentItemIndex() const { return currentItemIndex_; }
    // Makes the item current: with wrap the index wraps around, otherwise it is clamped. The delegate is
    // told when the current index changes. The move is immediate whether animated or not.
    void scrollToItemAtIndex(int64_t index, bool animated);
    // The view of a loaded item, or nullptr.
    std::shared_ptr<UIView> itemViewAtIndex(int64_t index) const;
    // A person's tap on an item: the delegate hears of it for an index in 0 ... count - 1 only.
    void tapItemAtIndex(int64_t index);
    // A person's swipe by one page.
    void swipeToNext();
    void swipeToPrevious();
    // The delegate's wrap option (asked with default 0) is non-zero.
    bool wraps() const;

    // The strip that holds the item views; its x origin is -currentIndex × width.
    std::shared_ptr<UIView> contentView() const { return contentView_; }
    // The paging scroll view the strip lies in: at rest at offset 0, it can be dragged one item width
    // towards each neighbour there is.
    std::shared_ptr<UIScrollView> trackView() const { return track_; }
    void layoutSubviews() override;

private:
    class TrackObserver;

    // The track moved (by a finger or settling): the neighbour it moves towards is put beside the current
    // item, also when that neighbour wraps around.
    void trackDidScroll();
    // The track came to rest: the item it rests on becomes current and the track goes back to offset 0.
    void trackDidSettle();
    void updateTrackRange();
    int64_t normalizedIndex(int64_t index) const;
    void loadItemView(int64_t index, std::shared_ptr<UIView> reusingView = nullptr);
    // `reusable` names the view offered for reuse for an item (none when absent).
    void loadNeighboursOfCurrentItem(const std::function<std::shared_ptr<UIView>(int64_t)>& reusable = nullptr);
    void placeItemViews();
    void setCurrentItemIndex(int64_t index);

    int64_t type_ = 0;
    bool pagingEnabled_ = false;
    std::weak_ptr<PagingCarouselDataSource> dataSource_;
    std::weak_ptr<PagingCarouselDelegate> delegate_;
    int64_t numberOfItems_ = 0;
    int64_t currentItemIndex_ = 0;
    std::shared_ptr<UIScrollView> track_;
    std::shared_ptr<TrackObserver> trackObserver_;
    std::shared_ptr<UIView> contentView_;
    std::map<int64_t, std::shared_ptr<UIView>> itemViews_;
};
