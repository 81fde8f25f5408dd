/*
 * Builds the controller's only content view, a read-only text view. It is filled once from the
 * stored text when the view loads, styled with the app's dark text colour on a clear ground, and
 * pinned to all four edges of the controller's view with an 8-point inset.
 */
#include "TextViewController.h"

#include "AppTheme.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIColor.h"
#include "UIKit/UITextView.h"
#include "UIKitHelpers.h"

namespace {

constexpr double kTextInset = 8;

}  // namespace

void TextViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();

    textView_ = UITextView::create();
    textView_->setEditable(false);
    textView_->setText(text_);
    textView_->setFont(defaultFont(14));
    textView_->setTextColor(AppTheme::darkTextColor());
    textView_->setBackgroundColor(UIColor::clearColor());
    textView_->setAlwaysBounceVertical(true);  // short texts bounce too

    view()->addSubview(textView_);
    Layout::pinEdgesToSuperview(textView_, UIEdgeInsetsMake(kTextInset, kTextInset, kTextInset, kTextInset));
}
