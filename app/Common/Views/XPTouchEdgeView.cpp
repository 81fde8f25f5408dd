/*
 * Hit tests the plain view through the shared touch-edge helper with its response insets.
 */
#include "XPTouchEdgeView.h"

#include "Common/Views/TouchEdgeArea.h"

XPTouchEdgeView::XPTouchEdgeView(CGRect frame) : UIView(frame) {}

bool XPTouchEdgeView::pointInside(CGPoint point, const UIEvent* event) const {
    return touchEdgeAreaContainsPoint(*this, point, responseInsets());
}
