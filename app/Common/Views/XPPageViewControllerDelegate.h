#pragma once
#include <cstdint>

class XPPageViewController;

// Scroll positions and page changes of an XPPageViewController. Both operations are optional: the
// container calls one only when the matching responds…() answers true.
class XPPageViewControllerDelegate {
public:
    virtual ~XPPageViewControllerDelegate() = default;

    virtual bool respondsToPageScrollAtPosition() const { return false; }
    // The fractional page position while the pages move (1.5: half-way between pages 1 and 2).
    virtual void pageScrollAtPosition(XPPageViewController& pageViewController, double position) {}

    virtual bool respondsToPageScrollToIndex() const { return false; }
    // The page shown after a page change.
    virtual void pageScrollToIndex(XPPageViewController& pageViewController, int64_t index) {}
};
