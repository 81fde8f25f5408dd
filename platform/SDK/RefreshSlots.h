#pragma once
#include <cstddef>
#include <memory>

class UIScrollView;
class RefreshHeader;
class RefreshFooter;

// One header slot and one footer slot per scroll view. Setting a slot puts the view into the scroll view
// (above or below the content) and takes the previous one out of its superview; nullptr clears the slot.
// The table refers to scroll views weakly: an entry goes with its scroll view (the scroll view must be
// owned by a shared_ptr; one that is not has no slots). Main thread only.
void setRefreshHeader(UIScrollView& scrollView, std::shared_ptr<RefreshHeader> header);
std::shared_ptr<RefreshHeader> refreshHeader(const UIScrollView& scrollView);
void setRefreshFooter(UIScrollView& scrollView, std::shared_ptr<RefreshFooter> footer);
std::shared_ptr<RefreshFooter> refreshFooter(const UIScrollView& scrollView);

// A person's scrolling drives the slots: letting go of a pull past the top by the header's height begins
// the header's refresh; scrolling that reaches the end of the content begins the footer's load. Hidden or
// already refreshing header and footer are left alone. A scroll view with a header always bounces
// vertically, so that a short list can be pulled.

// Number of scroll views that have a filled slot (entries of released scroll views are not counted).
size_t refreshSlotEntryCount();
