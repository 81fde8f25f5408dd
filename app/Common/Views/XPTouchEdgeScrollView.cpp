/*
 * Hit tests the scroll view through the shared touch-edge helper with its own response insets.
 */
#include "XPTouchEdgeScrollView.h"

#include "Common/Views/TouchEdgeArea.h"

XPTouchEdgeScrollView::XPTouchEdgeScrollView(CGRect frame) : UIScrollView(frame) {}

bool XPTouchEdgeScrollView::pointInside(CGPoint point, const UIEvent* event) const {
    return touchEdgeAreaContainsPoint(*this, point, responseInsets());
}
