#pragma once
#include "UIKit/UIView.h"

// Whether a point (in the view's own coordinates) falls into the view's frame grown by the insets on each
// side (shrunk by negative insets). The frame is tested in the superview's coordinates; its max edges are
// outside.
inline bool touchEdgeAreaContainsPoint(const UIView& view, CGPoint pointInView, UIEdgeInsets insets) {
    CGPoint point = view.convertPointToSuperview(pointInView);
    CGRect frame = view.frame();
    CGRect area =
        CGRectMake(frame.origin.x - insets.left, frame.origin.y - insets.top,
                   frame.size.width + insets.left + insets.right, frame.size.height + insets.top + insets.bottom);
    return CGRectContainsPoint(area, point);
}
