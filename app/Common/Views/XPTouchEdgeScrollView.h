#pragma once
#include "UIKit/UIScrollView.h"

// A scroll view with an enlarged touch area.
class XPTouchEdgeScrollView : public UIScrollView {
public:
    explicit XPTouchEdgeScrollView(CGRect frame = CGRectZero);

    // Grows (or, negative, shrinks) the touch area on each side without changing layout or drawing.
    virtual UIEdgeInsets responseInsets() const { return responseInsets_; }
    void setResponseInsets(UIEdgeInsets insets) { responseInsets_ = insets; }

    bool pointInside(CGPoint point, const UIEvent* event = nullptr) const override;

private:
    UIEdgeInsets responseInsets_{};
};
