/*
 * A pull-to-refresh header view whose only state is refreshing_, which picks the label's text
 * through showState. The constructor leaves the width at zero until placeInSuperview spans the
 * superview, and beginRefreshing runs the owner's block synchronously after showing the refreshing
 * text.
 */
#include "RefreshHeader.h"

#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UILabel.h"

namespace {
const char* const kPullDownText = "下拉刷新";
const char* const kRefreshingText = "正在刷新...";
}  // namespace

RefreshHeader::RefreshHeader(std::function<void()> block)
    : UIView(CGRectMake(0, -kHeight, 0, kHeight)), block_(std::move(block)), stateLabel_(UILabel::create()) {
    setBackgroundColor(UIColor::clearColor());
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    stateLabel_->setFont(UIFont::systemFontOfSize(14));
    stateLabel_->setTextColor(UIColor::darkGrayColor());
    stateLabel_->setTextAlignment(NSTextAlignment::Center);
    addSubview(stateLabel_);
    showState();
}

std::shared_ptr<RefreshHeader> RefreshHeader::headerWithRefreshingBlock(std::function<void()> block) {
    return std::make_shared<RefreshHeader>(std::move(block));
}

void RefreshHeader::beginRefreshing() {
    // When a shared_ptr owns the header, this keeps it alive for the whole call; without a shared
    // owner the lock yields null and nothing is kept.
    auto keepAlive = weak_from_this().lock();  // the block may take this header out of its slot
    refreshing_ = true;
    showState();
    auto block = block_;
    if (block) block();
}

void RefreshHeader::endRefreshing() {
    refreshing_ = false;
    showState();
}

void RefreshHeader::placeInSuperview() {
    UIView* parent = superviewPointer();
    if (!parent) return;
    setFrame(CGRectMake(0, -kHeight, parent->bounds().size.width, kHeight));
}

void RefreshHeader::layoutSubviews() {
    UIView::layoutSubviews();
    stateLabel_->setFrame(bounds());
}

void RefreshHeader::showState() { stateLabel_->setText(refreshing_ ? kRefreshingText : kPullDownText); }
