/*
 * Builds the toast window: a clear window at alert level holding a rounded, 80%-opaque black box
 * with a centred white label. layoutForMessage sizes the window and box to the text plus padding
 * and centres them two thirds down the screen.
 */
#include "XPMessageWindow.h"

#include "UIKit/UIColor.h"
#include "UIKit/UILabel.h"
#include "UIKitHelpers.h"

namespace {
constexpr double kHorizontalPadding = 25;
constexpr double kVerticalPadding = 10;
constexpr double kVerticalPosition = 0.6666667;  // two thirds down the screen
}  // namespace

// Instances should come from create: the constructor alone leaves the box and label unset, and
// layoutForMessage uses both.
std::shared_ptr<XPMessageWindow> XPMessageWindow::create() {
    auto window = std::make_shared<XPMessageWindow>();
    window->buildContent();
    return window;
}

XPMessageWindow::XPMessageWindow() : UIWindow(CGRectZero) {
    setWindowLevel(UIWindowLevelAlert);
    setBackgroundColor(UIColor::clearColor());
}

void XPMessageWindow::buildContent() {
    contentView_ = UIView::create(CGRectZero);
    contentView_->setBackgroundColor(colorWithHexValue(0x000000, 0.8));
    contentView_->setCornerRadius(10);
    addSubview(contentView_);

    msgLabel_ = makeLabel(UIColor::whiteColor(), defaultFont(14), NSTextAlignment::Center, false, true);
    contentView_->addSubview(msgLabel_);
}

void XPMessageWindow::layoutForMessage(const std::string& text, CGSize textSize, CGSize screenSize) {
    // Example: text 200 by 17 gives a 250 by 37 window, with the label at (25, 10).
    const double width = textSize.width + 2 * kHorizontalPadding;
    const double height = textSize.height + 2 * kVerticalPadding;
    setBounds(CGRectMake(0, 0, width, height));
    contentView_->setFrame(CGRectMake(0, 0, width, height));
    msgLabel_->setText(text);
    msgLabel_->setFrame(CGRectMake(kHorizontalPadding, kVerticalPadding, textSize.width, textSize.height));
    contentView_->setCenter(CGPointMake(width * 0.5, height * 0.5));
    // On a 375 by 667 screen the window's centre lands at about (187.5, 444.7).
    setCenter(CGPointMake(screenSize.width * 0.5, screenSize.height * kVerticalPosition));
}
