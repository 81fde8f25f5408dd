/*
 * Builds the empty-list message view in two steps: construction, then buildMessageLabel, which
 * adds the label and pins it 10 points inside each edge. initWithMessage only sets the text on top
 * of create.
 */
#include "EmptyView.h"

#include "Common/AppTheme.h"
#include "Common/UIKitHelpers.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIColor.h"
#include "UIKit/UILabel.h"

namespace {
constexpr double kMessageInset = 10;
}

std::shared_ptr<EmptyView> EmptyView::create(CGRect frame) {
    auto view = std::make_shared<EmptyView>(frame);
    view->setBackgroundColor(UIColor::clearColor());
    view->buildMessageLabel();
    return view;
}

std::shared_ptr<EmptyView> EmptyView::initWithMessage(const std::string& message) {
    auto view = create(CGRectZero);
    view->messageL_->setText(message);
    return view;
}

// Constraints need the view owned by a shared_ptr, hence after construction.
void EmptyView::buildMessageLabel() {
    messageL_ = makeLabel(AppTheme::lightTextColor(), defaultFont(15));
    messageL_->setTextAlignment(NSTextAlignment::Center);
    addSubview(messageL_);
    // Turned off so the pinned constraints alone place the label.
    messageL_->setTranslatesAutoresizingMaskIntoConstraints(false);
    Layout::pinEdgesToSuperview(messageL_,
                                UIEdgeInsetsMake(kMessageInset, kMessageInset, kMessageInset, kMessageInset));
}
