#pragma once
#include "UIKit/UIButton.h"

// A button whose touch area is its frame grown by responseInsets (shrunk when negative). The hit test
// reads the stored insets.
class TouchEdgeButton : public UIButton {
public:
    explicit TouchEdgeButton(CGRect frame = CGRectZero);

    UIEdgeInsets responseInsets() const { return responseInsets_; }
    void setResponseInsets(UIEdgeInsets insets) { responseInsets_ = insets; }

    bool pointInside(CGPoint point, const UIEvent* event = nullptr) const override;

private:
    UIEdgeInsets responseInsets_{};
};
