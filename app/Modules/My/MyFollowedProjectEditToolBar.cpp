/*
 * Builds the editing bar's two buttons when it wakes from the nib and turns their taps into
 * delegate calls. The select-all button keeps its own checked state, which the tap flips before
 * reporting, and the screen can also set it through selectAllButton(). Delete only reports the
 * tap. The delegate is held weakly, and each report checks that it still exists and opts in.
 */
#include "Modules/My/MyFollowedProjectEditToolBar.h"

#include "Common/AppTheme.h"
#include "Common/ImageCache.h"
#include "Common/UIKitHelpers.h"
#include "Foundation/WeakBind.h"
#include "Modules/My/MyFollowedProjectEditToolBarDelegate.h"
#include "Modules/My/SelectAllButton.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIColor.h"
#include "UIKit/UILabel.h"

void MyFollowedProjectEditToolBar::awakeFromNib() {
    UIToolbar::awakeFromNib();
    buildSelectAllButton();
    buildDeleteButton();
}

void MyFollowedProjectEditToolBar::buildSelectAllButton() {
    selectAllButton_ = std::make_shared<SelectAllButton>();
    selectAllButton_->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
    selectAllButton_->setTitle("全选", UIControlStateNormal);
    // Select-all always starts unchecked.
    selectAllButton_->setChecked(false);
    // The button is added before the pin calls, which lay it out against its superview.
    addSubview(selectAllButton_);
    selectAllButton_->titleLabel()->setFont(defaultFont(15));
    // The opposite 5-point insets push the title and the check image apart.
    selectAllButton_->setTitleEdgeInsets(UIEdgeInsetsMake(0, 5, 0, 0));
    selectAllButton_->setImageEdgeInsets(UIEdgeInsetsMake(0, -5, 0, 0));
    // It spans the bar's full height, 10 in from the leading edge and 80 wide.
    Layout::pinEdgeToSuperview(selectAllButton_, LayoutEdge::Leading, 10);
    Layout::pinEdgeToSuperview(selectAllButton_, LayoutEdge::Top);
    Layout::pinEdgeToSuperview(selectAllButton_, LayoutEdge::Bottom);
    Layout::setDimension(selectAllButton_, LayoutDimension::Width, 80);
    selectAllButton_->addTarget(
        weakBind(this, [](MyFollowedProjectEditToolBar& self, UIControl&) { self.selectAllButtonClick(); }),
        UIControlEventTouchUpInside);
}

void MyFollowedProjectEditToolBar::buildDeleteButton() {
    deleteButton_ = std::make_shared<XPTouchEdgeButton>();
    // The theme colour is painted as a background image. Corner radius 5 with clipsToBounds trims
    // that image to the rounded shape.
    deleteButton_->setBackgroundImage(ImageCache::imageWithColor(AppTheme::themeColor()), UIControlStateNormal);
    deleteButton_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    deleteButton_->setTitle("删除", UIControlStateNormal);
    addSubview(deleteButton_);
    deleteButton_->titleLabel()->setFont(defaultFont(16));
    deleteButton_->setCornerRadius(5);
    deleteButton_->setClipsToBounds(true);
    // The button is 85×40, vertically centred and 10 in from the trailing edge.
    Layout::setDimensions(deleteButton_, CGSizeMake(85, 40));
    Layout::pinEdgeToSuperview(deleteButton_, LayoutEdge::Trailing, 10);
    Layout::alignAxisToSuperview(deleteButton_, LayoutAxis::CenterY);
    deleteButton_->addTarget(
        weakBind(this, [](MyFollowedProjectEditToolBar& self, UIControl&) { self.deleteButtonClick(); }),
        UIControlEventTouchUpInside);
}

void MyFollowedProjectEditToolBar::selectAllButtonClick() {
    // The state flips even with no delegate, and the flip comes before the report so the delegate
    // receives the new state.
    selectAllButton_->setChecked(!selectAllButton_->checked());
    auto listener = editToolBarDelegate();
    if (listener && listener->respondsToSelectAllButtonClick())
        listener->toolBarSelectAllButtonClick(*this, selectAllButton_->checked());
}

void MyFollowedProjectEditToolBar::deleteButtonClick() {
    auto listener = editToolBarDelegate();
    // A delegate that does not opt in makes the tap do nothing.
    if (listener && listener->respondsToDidClickDeleteButton()) listener->toolBarDidClickDeleteButton(*this);
}
