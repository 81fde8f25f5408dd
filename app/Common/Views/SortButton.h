#pragma once
#include "Common/Views/XPRightImageButton.h"

// A button of the sort bar: its title followed by a small down arrow, grey normally and theme-red while
// highlighted. A title too long for the button ends with an ellipsis before the arrow.
class SortButton : public XPRightImageButton {
public:
    explicit SortButton(CGRect frame = CGRectZero);

    bool isHighLight() const { return isHighLight_; }
    // Sets the flag together with the arrow and the title colour for all three states.
    void setIsHighLight(bool highlighted);

private:
    bool isHighLight_ = false;
};
