/*
 * Hit tests the button through the shared touch-edge helper with its own response insets.
 */
#include "XPTouchEdgeButton.h"

#include "Common/Views/TouchEdgeArea.h"

XPTouchEdgeButton::XPTouchEdgeButton(CGRect frame) : UIButton(frame) {}

bool XPTouchEdgeButton::pointInside(CGPoint point, const UIEvent* event) const {
    return touchEdgeAreaContainsPoint(*this, point, responseInsets());
}
