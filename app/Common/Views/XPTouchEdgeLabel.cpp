/*
 * Hit tests the label through the same touch-edge helper, passing the label's response insets.
 */
#include "XPTouchEdgeLabel.h"

#include "Common/Views/TouchEdgeArea.h"

XPTouchEdgeLabel::XPTouchEdgeLabel(CGRect frame) : UILabel(frame) {}

bool XPTouchEdgeLabel::pointInside(CGPoint point, const UIEvent* event) const {
    return touchEdgeAreaContainsPoint(*this, point, responseInsets());
}
