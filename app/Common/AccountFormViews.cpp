/*
 * buildViews adds the scroll view before createViews so subclasses can fill it, and pins it before
 * layoutViews runs.
 */
#include "Common/AccountFormViews.h"

#include "Common/AccountForm.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIScrollView.h"
#include "UIKit/UIViewController.h"

void AccountFormViews::buildViews() {
    scrollView_ = AccountForm::addScrollView(*screen_.view());
    createViews();
    Layout::pinEdgesToSuperview(scrollView_);
    layoutViews();
}

CGSize AccountFormViews::screenSize() const { return screen_.view()->bounds().size; }
