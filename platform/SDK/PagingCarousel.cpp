/*
 * Shows one item at a time in a paging scroll view, the track, which holds a strip of item views
 * laid side by side. The strip is shifted so the current item sits at the track's offset 0. The
 * track's inset and content size allow one page of drag towards each neighbour that exists.
 * TrackObserver forwards scrolling to trackDidScroll, which places the neighbour being revealed.
 * It forwards settling to trackDidSettle, which makes the resting page current and snaps the track
 * back to 0. Data source and delegate are looked up on each use, and item views are cached by
 * index until reloadData.
 */
#include "PagingCarousel.h"

#include <algorithm>
#include <cmath>

#include "UIKit/UIScrollView.h"
#include "UIKit/UITapGestureRecognizer.h"

// The track's scroll callbacks, forwarded to the carousel that owns the track (and so outlives it).
class PagingCarousel::TrackObserver : public UIScrollViewDelegate {
public:
    explicit TrackObserver(PagingCarousel* carousel) : carousel_(carousel) {}
    void scrollViewDidScroll(UIScrollView&) override { carousel_->trackDidScroll(); }
    void scrollViewDidEndDecelerating(UIScrollView&) override { carousel_->trackDidSettle(); }

private:
    PagingCarousel* carousel_;
};

PagingCarousel::PagingCarousel(CGRect frame)
    : UIView(frame), track_(std::make_shared<UIScrollView>(CGRectMake(0, 0, frame.size.width, frame.size.height))),
      trackObserver_(std::make_shared<TrackObserver>(this)), contentView_(UIView::create()) {
    setClipsToBounds(true);
    track_->setPagingEnabled(true);
    track_->setShowsHorizontalScrollIndicator(false);
    track_->setShowsVerticalScrollIndicator(false);
    track_->setScrollsToTop(false);
    track_->setDelegate(trackObserver_);
    addSubview(track_);
    track_->addSubview(contentView_);
    // The tap handler reads currentItemIndex_ at tap time, so it always selects the item showing.
    addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { tapItemAtIndex(currentItemIndex_); }));
    placeItemViews();
}

std::shared_ptr<PagingCarousel> PagingCarousel::create(CGRect frame) { return std::make_shared<PagingCarousel>(frame); }

bool PagingCarousel::wraps() const {
    auto delegate = delegate_.lock();
    if (!delegate) return false;
    // Wrap is asked anew on every call, so a delegate may change it at any time. NaN and 0 both
    // mean no wrap.
    double value = delegate->carouselValueForOption(const_cast<PagingCarousel&>(*this), PagingCarouselOption::Wrap, 0);
    return !std::isnan(value) && value != 0;
}

void PagingCarousel::reloadData() {
    // This holds the carousel alive while data-source and delegate calls run, in case they drop
    // its last owner.
    auto keepAlive = weak_from_this().lock();
    auto dataSource = dataSource_.lock();
    // A negative count from the data source is treated as 0.
    int64_t count = dataSource ? std::max<int64_t>(dataSource->numberOfItemsInCarousel(*this), 0) : 0;
    // The old views are detached and offered back by index as reusingView. Views that are not
    // reused are released when previousViews goes out of scope.
    auto previousViews = std::move(itemViews_);
    itemViews_.clear();
    for (auto& [index, view] : previousViews) view->removeFromSuperview();
    numberOfItems_ = count;
    int64_t previousIndex = currentItemIndex_;
    // For example, current 5 with a new count of 3 becomes 2, and a count of 0 gives 0.
    currentItemIndex_ = count == 0 ? 0 : std::clamp<int64_t>(currentItemIndex_, 0, count - 1);
    auto reusable = [&](int64_t index) -> std::shared_ptr<UIView> {
        auto found = previousViews.find(index);
        return found == previousViews.end() ? nullptr : found->second;
    };
    // With 100 items, 0 to 63 load here. If current is 99, the neighbour call adds 98 and 99; with
    // wrap, 100 names item 0, which is already loaded.
    for (int64_t index = 0; index < std::min(count, kEagerItems); ++index) loadItemView(index, reusable(index));
    loadNeighboursOfCurrentItem(reusable);
    placeItemViews();
    // The delegate hears only when clamping actually moved the index.
    if (currentItemIndex_ != previousIndex) {
        if (auto delegate = delegate_.lock()) delegate->carouselCurrentItemIndexDidChange(*this);
    }
}

void PagingCarousel::scrollToItemAtIndex(int64_t index, bool) {
    if (numberOfItems_ == 0) return;
    int64_t target = normalizedIndex(index);
    // Without wrap, normalizedIndex gives -1 outside the range, so the raw index is clamped
    // instead. With 10 items, -3 becomes 0 and 12 becomes 9; with wrap, 12 becomes 2.
    if (target < 0) target = std::clamp<int64_t>(index, 0, numberOfItems_ - 1);
    setCurrentItemIndex(target);
}

std::shared_ptr<UIView> PagingCarousel::itemViewAtIndex(int64_t index) const {
    auto found = itemViews_.find(index);
    return found == itemViews_.end() ? nullptr : found->second;
}

void PagingCarousel::tapItemAtIndex(int64_t index) {
    // Out-of-range taps, and every tap when there are no items, are ignored.
    if (index < 0 || index >= numberOfItems_) return;
    auto keepAlive = weak_from_this().lock();
    if (auto delegate = delegate_.lock()) delegate->carouselDidSelectItemAtIndex(*this, index);
}

// The current index lies in 0 ... count - 1, so one step either way cannot overflow.
void PagingCarousel::swipeToNext() { scrollToItemAtIndex(currentItemIndex_ + 1, true); }

void PagingCarousel::swipeToPrevious() { scrollToItemAtIndex(currentItemIndex_ - 1, true); }

void PagingCarousel::layoutSubviews() {
    UIView::layoutSubviews();
    track_->setFrame(bounds());
    placeItemViews();
}

void PagingCarousel::updateTrackRange() {
    CGSize size = bounds().size;
    // A neighbour exists only with two or more items. With wrap, both neighbours always exist;
    // without it, the first item has none before and the last has none after.
    bool previous = numberOfItems_ > 1 && normalizedIndex(currentItemIndex_ - 1) >= 0;
    bool next = numberOfItems_ > 1 && normalizedIndex(currentItemIndex_ + 1) >= 0;
    // A left inset of one width lets the track reach offset -width to reveal the previous item.
    // Content twice as wide lets it reach +width for the next.
    track_->setContentInset({0, previous ? size.width : 0, 0, 0});
    track_->setContentSize({next ? 2 * size.width : size.width, size.height});
    // The offset is reset only when no drag or deceleration is under way, so a gesture in progress
    // is not interrupted.
    if (!track_->isDragging() && !track_->isDecelerating()) track_->setContentOffset({0, 0});
}

void PagingCarousel::trackDidScroll() {
    double offset = track_->contentOffset().x;
    // At offset 0 no neighbour is revealed, so nothing needs placing.
    if (offset == 0) return;
    int64_t step = offset > 0 ? 1 : -1;
    // The neighbour is placed at the unwrapped position. With 5 items and current 4 moving
    // forward, item 0 goes to x = 5 × width, just after item 4. placeItemViews later returns it to
    // its own slot.
    auto view = itemViewAtIndex(normalizedIndex(currentItemIndex_ + step));
    CGSize size = bounds().size;
    if (view)
        view->setFrame(
            CGRectMake(static_cast<double>(currentItemIndex_ + step) * size.width, 0, size.width, size.height));
}

void PagingCarousel::trackDidSettle() {
    auto keepAlive = weak_from_this().lock();
    double width = bounds().size.width;
    // Rounding offset over width gives the pages moved, -1, 0 or +1 given the track range. A zero
    // width yields 0 instead of dividing by zero.
    int64_t step = width > 0 ? static_cast<int64_t>(std::lround(track_->contentOffset().x / width)) : 0;
    track_->setContentOffset({0, 0});
    // When there is no move or the target does not exist, the views are only re-placed. This
    // returns any neighbour that trackDidScroll moved to its own slot.
    int64_t target = step == 0 ? -1 : normalizedIndex(currentItemIndex_ + step);
    if (target >= 0)
        setCurrentItemIndex(target);
    else
        placeItemViews();
}

// The item an index names: wrapped into range when wrapping, else the index itself when in range; -1 for
// no item.
int64_t PagingCarousel::normalizedIndex(int64_t index) const {
    if (numberOfItems_ == 0) return -1;
    if (wraps()) {
        // C++ % keeps the dividend's sign. So with 5 items, -1 gives remainder -1 and is shifted
        // to 4, while 7 gives 2.
        int64_t remainder = index % numberOfItems_;
        return remainder < 0 ? remainder + numberOfItems_ : remainder;
    }
    return index >= 0 && index < numberOfItems_ ? index : -1;
}

void PagingCarousel::loadItemView(int64_t index, std::shared_ptr<UIView> reusingView) {
    // Out-of-range and already-loaded indices are skipped, so each index gets at most one view.
    if (index < 0 || index >= numberOfItems_ || itemViews_.count(index)) return;
    auto dataSource = dataSource_.lock();
    if (!dataSource) return;
    auto view = dataSource->carouselViewForItemAtIndex(*this, index, std::move(reusingView));
    if (!view) view = UIView::create();  // an item always has a place in the row
    // The data source may have reloaded or resized the carousel meanwhile.
    if (index >= numberOfItems_ || itemViews_.count(index)) return;
    itemViews_[index] = view;
    contentView_->addSubview(view);
}

void PagingCarousel::loadNeighboursOfCurrentItem(const std::function<std::shared_ptr<UIView>(int64_t)>& reusable) {
    // With two items and wrap, current-1 and current+1 name the same item. The second load is
    // skipped by loadItemView's check.
    for (int64_t index : {currentItemIndex_ - 1, currentItemIndex_, currentItemIndex_ + 1}) {
        int64_t item = normalizedIndex(index);
        if (item >= 0) loadItemView(item, reusable ? reusable(item) : nullptr);
    }
}

void PagingCarousel::placeItemViews() {
    CGSize size = bounds().size;
    double step = size.width;
    // For example, current 3 at width 320 puts the strip at x = -960, and 5 items make it 1600
    // wide.
    contentView_->setFrame(CGRectMake(-static_cast<double>(currentItemIndex_) * step, 0,
                                      static_cast<double>(numberOfItems_) * step, size.height));
    for (auto& [index, view] : itemViews_) {
        view->setFrame(CGRectMake(static_cast<double>(index) * step, 0, size.width, size.height));
    }
    updateTrackRange();
}

void PagingCarousel::setCurrentItemIndex(int64_t index) {
    // Setting the same index does nothing, so the delegate is not told.
    if (index == currentItemIndex_) return;
    auto keepAlive = weak_from_this().lock();
    currentItemIndex_ = index;
    // Nothing is offered for reuse here; views come fresh from the data source.
    loadNeighboursOfCurrentItem();
    placeItemViews();
    if (auto delegate = delegate_.lock()) delegate->carouselCurrentItemIndexDidChange(*this);
}
