/*
 * A footer view holding a centred label whose text follows refreshing_. beginRefreshing moves the
 * footer to the end of its scroll view's content, shows the loading text, then runs the block;
 * endRefreshing switches the text back. Placement comes from followContentSize, which runs on
 * layout, on being added to a superview and on refresh.
 */
#include "RefreshFooter.h"

#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScrollView.h"

namespace {
const char* const kPullUpText = "上拉加载更多";
const char* const kLoadingText = "正在加载...";
}  // namespace

// The width starts at zero until followContentSize takes it from an enclosing scroll view.
RefreshFooter::RefreshFooter(std::function<void()> block)
    : UIView(CGRectMake(0, 0, 0, kHeight)), block_(std::move(block)), stateLabel_(UILabel::create()) {
    setBackgroundColor(UIColor::clearColor());
    stateLabel_->setFont(UIFont::systemFontOfSize(14));
    stateLabel_->setTextColor(UIColor::darkGrayColor());
    stateLabel_->setTextAlignment(NSTextAlignment::Center);
    addSubview(stateLabel_);
    showState();
}

std::shared_ptr<RefreshFooter> RefreshFooter::footerWithRefreshingBlock(std::function<void()> block) {
    return std::make_shared<RefreshFooter>(std::move(block));
}

void RefreshFooter::beginRefreshing() {
    auto keepAlive = weak_from_this().lock();  // the block may take this footer out of its slot
    followContentSize();
    refreshing_ = true;
    showState();
    // A copy is run, so the closure lives through the call even if block_ goes away with the
    // footer.
    auto block = block_;
    if (block) block();
}

void RefreshFooter::endRefreshing() {
    refreshing_ = false;
    showState();
}

void RefreshFooter::followContentSize() {
    // Outside a scroll view, the frame is left as it is.
    auto* scrollView = dynamic_cast<UIScrollView*>(superviewPointer());
    if (!scrollView) return;
    CGRect wanted = CGRectMake(0, scrollView->contentSize().height, scrollView->bounds().size.width, kHeight);
    // The frame is set only when it differs, so repeated layout passes do not reassign it. For
    // example, content height 600 and width 375 give the frame (0, 600, 375, 44).
    if (!(frame() == wanted)) setFrame(wanted);
}

void RefreshFooter::layoutSubviews() {
    UIView::layoutSubviews();
    followContentSize();
    stateLabel_->setFrame(bounds());
}

void RefreshFooter::didMoveToSuperview() { followContentSize(); }

void RefreshFooter::showState() { stateLabel_->setText(refreshing_ ? kLoadingText : kPullUpText); }
