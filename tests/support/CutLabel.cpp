/*
 * Provides gtest assertion results for label truncation and horizontal layout; each failure
 * message carries the offending text or coordinates. Frames are converted into a shared ancestor
 * view so views with different parents can be compared, and every comparison allows 1e-6 points of
 * rounding.
 */
#include "support/CutLabel.h"

#include "UIKit/UILabel.h"

namespace {

// The view's bounds converted into the coordinate space of `common` give the view's frame as seen
// from there.
CGRect frameIn(const UIView& view, const UIView& common) { return view.convertRectToView(view.bounds(), &common); }

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

::testing::AssertionResult endsWithEllipsisInside(const UILabel& label) {
    const std::string shown = label.displayedText();
    // A newline in the displayed text means the label wrapped instead of cutting its line.
    if (shown.find('\n') != std::string::npos) return ::testing::AssertionFailure() << "more than a line: " << shown;
    if (!endsWith(shown, "\u2026")) return ::testing::AssertionFailure() << "no ellipsis at the end: " << shown;
    // The laid-out width, not the bounds, shows whether the cut text really fits. For example, a
    // width of 120.5 drawn in bounds of 120 fails.
    const double drawn = label.currentLayout().size.width;
    if (drawn > label.bounds().size.width + 1e-6)
        return ::testing::AssertionFailure() << "drawn " << drawn << " wide in " << label.bounds().size.width;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult endsBefore(const UIView& first, const UIView& second, const UIView& common) {
    const double end = CGRectGetMaxX(frameIn(first, common));
    const double start = CGRectGetMinX(frameIn(second, common));
    if (end > start + 1e-6) return ::testing::AssertionFailure() << "ends at " << end << ", past " << start;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult liesAcrossWithin(const UIView& view, const UIView& room, const UIView& common) {
    const CGRect inner = frameIn(view, common);
    const CGRect outer = frameIn(room, common);
    // Only the x extents are compared; vertical placement is not checked.
    if (CGRectGetMinX(inner) < CGRectGetMinX(outer) - 1e-6 || CGRectGetMaxX(inner) > CGRectGetMaxX(outer) + 1e-6)
        return ::testing::AssertionFailure() << "spans " << CGRectGetMinX(inner) << " to " << CGRectGetMaxX(inner)
                                             << ", outside " << CGRectGetMinX(outer) << " to " << CGRectGetMaxX(outer);
    return ::testing::AssertionSuccess();
}
