#pragma once
#include "UIKit/UIView.h"

// A plain view with an enlarged touch area.
class XPTouchEdgeView : public UIView {
public:
    explicit XPTouchEdgeView(CGRect frame = CGRectZero);

    // Grows (or, negative, shrinks) the touch area on each side without changing layout or drawing.
    virtual UIEdgeInsets responseInsets() const { return responseInsets_; }
    void setResponseInsets(UIEdgeInsets insets) { responseInsets_ = insets; }

    bool pointInside(CGPoint point, const UIEvent* event = nullptr) const override;

private:
    UIEdgeInsets responseInsets_{};
};
