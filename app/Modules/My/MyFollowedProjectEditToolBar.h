#pragma once
#include <memory>

#include "UIKit/UIToolbar.h"

class MyFollowedProjectEditToolBarDelegate;
class SelectAllButton;
class XPTouchEdgeButton;

// The bar at the bottom of the followed-projects screen in editing mode: "全选" on the left and a red
// "删除" on the right. It builds its buttons when it wakes from the screen's nib.
class MyFollowedProjectEditToolBar : public UIToolbar {
public:
    explicit MyFollowedProjectEditToolBar(CGRect frame = CGRectZero) : UIToolbar(frame) {}

    void awakeFromNib() override;

    std::shared_ptr<MyFollowedProjectEditToolBarDelegate> editToolBarDelegate() const { return delegate_.lock(); }
    void setEditToolBarDelegate(std::weak_ptr<MyFollowedProjectEditToolBarDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<SelectAllButton> selectAllButton() const { return selectAllButton_; }
    std::shared_ptr<XPTouchEdgeButton> deleteButton() const { return deleteButton_; }

    // Flips the check box and reports the new state.
    void selectAllButtonClick();
    void deleteButtonClick();

private:
    void buildSelectAllButton();
    void buildDeleteButton();

    std::weak_ptr<MyFollowedProjectEditToolBarDelegate> delegate_;
    std::shared_ptr<SelectAllButton> selectAllButton_;
    std::shared_ptr<XPTouchEdgeButton> deleteButton_;
};
