#pragma once

class MyFollowedProjectEditToolBar;

// Told about the edit toolbar's two buttons. Both operations are optional: the toolbar calls one only
// when its respondsTo… query answers true.
class MyFollowedProjectEditToolBarDelegate {
public:
    virtual ~MyFollowedProjectEditToolBarDelegate() = default;

    virtual bool respondsToSelectAllButtonClick() const { return false; }
    // `checked` is the select-all button's new state.
    virtual void toolBarSelectAllButtonClick(MyFollowedProjectEditToolBar&, bool /*checked*/) {}
    virtual bool respondsToDidClickDeleteButton() const { return false; }
    virtual void toolBarDidClickDeleteButton(MyFollowedProjectEditToolBar&) {}
};
