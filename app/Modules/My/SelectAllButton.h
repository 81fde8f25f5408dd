#pragma once
#include "Common/Views/XPTouchEdgeButton.h"

// The toolbar's "全选" check box: "check_box.png" or "check_box_selected.png" for the normal, selected
// and highlighted states, following `checked`.
class SelectAllButton : public XPTouchEdgeButton {
public:
    explicit SelectAllButton(CGRect frame = CGRectZero) : XPTouchEdgeButton(frame) {}

    bool checked() const { return checked_; }
    void setChecked(bool checked);

private:
    bool checked_ = false;
};
