/*
 * Hit-tests against the frame grown by the stored responseInsets, through
 * touchEdgeAreaContainsPoint.
 */
#include "TouchEdgeButton.h"

#include "Common/Views/TouchEdgeArea.h"

TouchEdgeButton::TouchEdgeButton(CGRect frame) : UIButton(frame) {}

bool TouchEdgeButton::pointInside(CGPoint point, const UIEvent* event) const {
    return touchEdgeAreaContainsPoint(*this, point, responseInsets_);
}
