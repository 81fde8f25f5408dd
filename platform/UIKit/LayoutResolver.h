#pragma once
#include <memory>
#include <vector>

#include "CGGeometry.h"

class UIView;
class NSLayoutConstraint;

// Size a fitting call asks for: the smallest size the constraints allow.
inline constexpr CGSize UILayoutFittingCompressedSize{0, 0};

// Keeps the active constraints (on their first item) and turns them into frames in the layout pass of
// the first items' superview. Not a general solver: it resolves chains of constraints whose other side is
// the superview, a layout guide, a fixed value, an already placed view or an equal-width row, one view
// and axis at a time, and falls back on intrinsic sizes. A set it cannot order fails an assertion.
//
// Inside a scroll view (and when fitting), constraints to the container's bottom or trailing edge define
// the content's extent instead of placing the view: a scroll view's contentSize follows from them.
class LayoutResolver {
public:
    // Sets UIView::constraintLayoutHook when no hook is set.
    static void installHook();

    static void install(const std::shared_ptr<NSLayoutConstraint>& constraint);
    static void uninstall(const NSLayoutConstraint& constraint);
    // The active constraints whose first item is the view.
    static std::vector<std::shared_ptr<NSLayoutConstraint>> constraintsOf(const UIView& view);
    // Removes every constraint the view holds.
    static void removeAllConstraints(UIView& view);

    // The layout pass of a view: places its subviews that do not translate autoresizing masks.
    static void layoutSubviewsOf(UIView& container);

    // The size the view's content asks for at the target width (the view's own width when 0): the height
    // comes from the subviews' constraints down to the view's bottom, with intrinsic sizes. Frames are
    // left as they were.
    static CGSize systemLayoutSizeFittingSize(UIView& view, CGSize targetSize = UILayoutFittingCompressedSize);
};

// Free-function spelling used by cells.
inline CGSize systemLayoutSizeFittingSize(UIView& view, CGSize targetSize = UILayoutFittingCompressedSize) {
    return LayoutResolver::systemLayoutSizeFittingSize(view, targetSize);
}
