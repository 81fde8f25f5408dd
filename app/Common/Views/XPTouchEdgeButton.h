#pragma once
#include "UIKit/UIButton.h"

// A button with an enlarged touch area; subclasses may compute their insets.
class XPTouchEdgeButton : public UIButton {
public:
    explicit XPTouchEdgeButton(CGRect frame = CGRectZero);

    // Grows (or, negative, shrinks) the touch area on each side without changing layout or drawing.
    virtual UIEdgeInsets responseInsets() const { return responseInsets_; }
    void setResponseInsets(UIEdgeInsets insets) { responseInsets_ = insets; }

    bool pointInside(CGPoint point, const UIEvent* event = nullptr) const override;

private:
    UIEdgeInsets responseInsets_{};
};
