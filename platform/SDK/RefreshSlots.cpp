/*
 * Keeps a global table that gives each scroll view one header slot and one footer slot, naming the
 * scroll view by its address plus a weak reference. Every lookup first drops entries whose scroll
 * view has expired or whose slots are both empty, so a SlotEntry pointer is good only until the
 * next lookup or fill. Filling a slot takes the view out of any other scroll view's slot, swaps it
 * in, removes the previous view and adds the new one as a subview. The first set installs two
 * hooks: user scrolling starts header or footer refreshes, and content-size changes move the
 * footer.
 */
#include "RefreshSlots.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "RefreshFooter.h"
#include "RefreshHeader.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIScrollView.h"

namespace {

// The scroll view is known by its address and a weak reference; the weak reference tells whether the
// address still names it.
struct SlotEntry {
    const UIScrollView* scrollView = nullptr;
    std::weak_ptr<const NSObject> owner;
    std::shared_ptr<RefreshHeader> header;
    std::shared_ptr<RefreshFooter> footer;

    bool isEmpty() const { return !header && !footer; }
};

std::vector<SlotEntry>& slotTable() {
    static std::vector<SlotEntry> table;
    // At application end the entries are moved out and destroyed after the table is already empty,
    // so code run by the views' destructors finds an empty table rather than a half-destroyed one.
    [[maybe_unused]] static const bool releasedAtEnd = UIApplication::addEndingRelease([] {
        auto released = std::move(table);
        table.clear();
    });
    return table;
}

void dropStaleEntries() {
    auto& table = slotTable();
    // Erasing shifts elements, so every SlotEntry pointer taken before this call is invalid
    // afterwards.
    std::erase_if(table, [](const SlotEntry& entry) { return entry.owner.expired() || entry.isEmpty(); });
}

SlotEntry* findEntry(const UIScrollView& scrollView) {
    dropStaleEntries();
    for (auto& entry : slotTable()) {
        if (entry.scrollView == &scrollView) return &entry;
    }
    return nullptr;
}

SlotEntry* findOrAddEntry(UIScrollView& scrollView) {
    if (auto* entry = findEntry(scrollView)) return entry;
    std::weak_ptr<const NSObject> owner = scrollView.weak_from_this();
    // A scroll view not owned by a shared_ptr has an expired weak reference and gets no entry, so
    // callers see nullptr and fill nothing.
    if (owner.expired()) return nullptr;
    slotTable().push_back(SlotEntry{&scrollView, owner, nullptr, nullptr});
    return &slotTable().back();
}

// A view sits in one slot at a time: taking it into a new one empties the old.
template <class View>
void releaseFromOtherSlots(const std::shared_ptr<View>& view, std::shared_ptr<View> SlotEntry::*slot) {
    if (!view) return;
    for (auto& entry : slotTable()) {
        if (entry.*slot == view) (entry.*slot).reset();
    }
}

// Puts `view` into the slot and the scroll view, taking the previous one out of its superview (when it is
// still in this scroll view).
template <class View>
void fillSlot(UIScrollView& scrollView, std::shared_ptr<View> view, std::shared_ptr<View> SlotEntry::*slot) {
    if (view) releaseFromOtherSlots(view, slot);
    SlotEntry* entry = view ? findOrAddEntry(scrollView) : findEntry(scrollView);
    if (!entry) return;
    std::shared_ptr<View> previous = std::move(entry->*slot);
    entry->*slot = view;
    if (previous && previous != view && previous->superviewPointer() == &scrollView) previous->removeFromSuperview();
    // Erases entries emptied above, including this one when view is null; entry must not be used
    // after this point.
    dropStaleEntries();
    if (view && view->superviewPointer() != &scrollView) scrollView.addSubview(view);
}

bool pulledPastHeader(const UIScrollView& scrollView) {
    // Example: with a minimum offset of 0 the pull must reach -54 or beyond; with a top inset
    // making the minimum -64, the threshold is -118.
    return scrollView.contentOffset().y <= scrollView.minimumContentOffset().y - RefreshHeader::kHeight;
}

bool scrolledToEnd(const UIScrollView& scrollView) {
    double offset = scrollView.contentOffset().y;
    // Needs content, an offset below the top so a list at rest does not count, and an offset
    // within one point of the maximum: with a maximum of 400, 399.5 counts and 398 does not.
    return scrollView.contentSize().height > 0 && offset > scrollView.minimumContentOffset().y &&
           offset >= scrollView.maximumContentOffset().y - 1;
}

void followUserScroll(UIScrollView& scrollView, UIScrollViewUserScroll what) {
    if (what == UIScrollViewUserScroll::EndedDragging) {
        auto header = refreshHeader(scrollView);
        if (header && !header->isHidden() && !header->isRefreshing() && pulledPastHeader(scrollView)) {
            header->beginRefreshing();
        }
        return;
    }
    auto footer = refreshFooter(scrollView);
    if (footer && !footer->isHidden() && !footer->isRefreshing() && scrolledToEnd(scrollView))
        footer->beginRefreshing();
}

void installUserScrollHook() {
    static std::once_flag installed;
    // Assigns the hook once, replacing whatever it held before; both setters call this.
    std::call_once(installed, [] { UIScrollView::userScrollHook() = followUserScroll; });
}

}  // namespace

void setRefreshHeader(UIScrollView& scrollView, std::shared_ptr<RefreshHeader> header) {
    installUserScrollHook();
    auto keep = header;
    fillSlot(scrollView, std::move(header), &SlotEntry::header);
    if (keep) {
        keep->placeInSuperview();
        scrollView.setAlwaysBounceVertical(true);
    }
}

std::shared_ptr<RefreshHeader> refreshHeader(const UIScrollView& scrollView) {
    const SlotEntry* entry = findEntry(scrollView);
    return entry ? entry->header : nullptr;
}

void setRefreshFooter(UIScrollView& scrollView, std::shared_ptr<RefreshFooter> footer) {
    static std::once_flag hookInstalled;
    std::call_once(hookInstalled, [] {
        UIScrollView::contentSizeChangeHook() = [](UIScrollView& changed) {
            if (auto attached = refreshFooter(changed)) attached->followContentSize();
        };
    });
    installUserScrollHook();
    auto keep = footer;
    fillSlot(scrollView, std::move(footer), &SlotEntry::footer);
    if (keep) keep->followContentSize();
}

std::shared_ptr<RefreshFooter> refreshFooter(const UIScrollView& scrollView) {
    const SlotEntry* entry = findEntry(scrollView);
    return entry ? entry->footer : nullptr;
}

size_t refreshSlotEntryCount() {
    dropStaleEntries();
    return slotTable().size();
}
