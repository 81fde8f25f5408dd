#include "TextViewController.h"

#include <type_traits>

#include "AppTheme.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIScrollView.h"
#include "UIKit/UITextView.h"
#include "UIKitHelpers.h"

namespace {

constexpr double kTextInset = 8;

// Short texts still bounce when dragged. (Only text views that scroll their own content can.)
template <class TextView>
void letBounceVertically(TextView& textView) {
    if constexpr (std::is_base_of_v<UIScrollView, TextView>) textView.setAlwaysBounceVertical(true);
}

}  // namespace

void TextViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();

    textView_ = UITextView::create();
    textView_->setEditable(false);
    textView_->setText(text_);
    textView_->setFont(defaultFont(14));
    textView_->setTextColor(AppTheme::darkTextColor());
    textView_->setBackgroundColor(UIColor::clearColor());
    letBounceVertically(*textView_);

    view()->addSubview(textView_);
    Layout::pinEdgesToSuperview(textView_, UIEdgeInsetsMake(kTextInset, kTextInset, kTextInset, kTextInset));
}
