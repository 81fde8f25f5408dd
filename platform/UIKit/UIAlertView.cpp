/*
 * Implements the alert on top of UIButtonPanel. The constructor adds the cancel button first, and
 * show() presents the alert centred. buildPanel rebuilds the view tree from the current title,
 * message and buttons. sizeThatFits and layoutSubviews both work from headerLayout and the number
 * of button views, so the measured height matches the laid-out frames. Taps reach
 * clickButtonAtIndex through a weak reference.
 */
#include "UIAlertView.h"

#include <algorithm>

#include "UIAlertPanelParts.h"
#include "UIAlertWindow.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"

namespace {
constexpr double kAlertWidth = 270;
constexpr double kAlertScreenMargin = 20;
constexpr UIEdgeInsets kAlertTextInsets{20, 16, 20, 16};
constexpr double kAlertTitleToMessage = 4;
constexpr double kAlertButtonHeight = 44;
// The delegate hooks for presenting, clicking and dismissing, handed to the base class.
const UIAlertView::DelegateCalls kAlertDelegateCalls{
    &UIAlertViewDelegate::willPresentAlertView, &UIAlertViewDelegate::didPresentAlertView,
    &UIAlertViewDelegate::alertView_clickedButtonAtIndex, &UIAlertViewDelegate::alertView_willDismissWithButtonIndex,
    &UIAlertViewDelegate::alertView_didDismissWithButtonIndex};
}  // namespace

UIAlertView::UIAlertView(std::string title, std::string message, std::weak_ptr<UIAlertViewDelegate> delegate,
                         std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : UIButtonPanel(std::move(delegate), kAlertDelegateCalls), title_(std::move(title)), message_(std::move(message)) {
    // Added before the others so the cancel button gets index 0. The index that addButtonWithTitle
    // returns becomes the cancel index.
    if (cancelButtonTitle) setCancelButtonIndex(addButtonWithTitle(*cancelButtonTitle));
    for (auto& buttonTitle : otherButtonTitles) addButtonWithTitle(buttonTitle);
}

std::shared_ptr<UIAlertView> UIAlertView::create(std::string title, std::string message,
                                                 std::weak_ptr<UIAlertViewDelegate> delegate,
                                                 std::optional<std::string> cancelButtonTitle,
                                                 std::vector<std::string> otherButtonTitles) {
    return std::make_shared<UIAlertView>(std::move(title), std::move(message), std::move(delegate),
                                         std::move(cancelButtonTitle), std::move(otherButtonTitles));
}

void UIAlertView::show() { present(UIAlertPlacement::Centred); }

// MARK: The panel

std::vector<int64_t> UIAlertView::displayOrder() const {
    std::vector<int64_t> order;
    for (int64_t i = 0; i < numberOfButtons(); ++i) {
        // With exactly two buttons, index order is kept, so a cancel button stays first. Otherwise
        // the cancel button is skipped here and appended last. For cancel 0 and others 1, 2, the
        // order is 1, 2, 0.
        if (i != cancelButtonIndex() || numberOfButtons() == 2) order.push_back(i);
    }
    // The range check covers a cancel index of -1, which is the case when no cancel title was
    // given.
    if (numberOfButtons() != 2 && cancelButtonIndex() >= 0 && cancelButtonIndex() < numberOfButtons())
        order.push_back(cancelButtonIndex());
    return order;
}

void UIAlertView::buildPanel() {
    // Copies the subviews before removing them, so the loop does not walk a list it changes.
    // Repeated builds therefore never stack views.
    auto previous = subviews();
    for (const auto& subview : previous) subview->removeFromSuperview();
    box_ = UIAlertPanelParts::makeBox();
    addSubview(box_);
    header_ = UIAlertPanelParts::makeRow();
    box_->addSubview(header_);
    titleLabel_ = UIAlertPanelParts::makeLabel(title_, UIFont::boldSystemFontOfSize(17), UIColor::blackColor());
    messageLabel_ = UIAlertPanelParts::makeLabel(message_, UIFont::systemFontOfSize(13), UIColor::blackColor());
    header_->addSubview(titleLabel_);
    header_->addSubview(messageLabel_);
    buttonViews_.clear();
    // The panel owns the box, the box owns the buttons, and each button owns its closure.
    // Capturing a weak pointer keeps that chain from holding the alert alive.
    std::weak_ptr<UIAlertView> weakSelf = sharedAs<UIAlertView>();
    for (int64_t index : displayOrder()) {
        // The cancel button is bold; all the others use the regular font.
        auto font = index == cancelButtonIndex() ? UIFont::boldSystemFontOfSize(17) : UIFont::systemFontOfSize(17);
        auto button = UIAlertPanelParts::makeButton(buttonTitleAtIndex(index), font, UIAlertPanelParts::actionColor(),
                                                    [weakSelf, index] {
                                                        if (auto alert = weakSelf.lock())
                                                            alert->clickButtonAtIndex(index);
                                                    });
        box_->addSubview(button);
        buttonViews_.push_back(button);
    }
    setNeedsLayout();
}

UIAlertView::HeaderLayout UIAlertView::headerLayout(double width) const {
    HeaderLayout layout;
    if (!titleLabel_) return layout;
    double textWidth = width - kAlertTextInsets.left - kAlertTextInsets.right;
    double title = UIAlertPanelParts::labelHeight(*titleLabel_, textWidth);
    double message = UIAlertPanelParts::labelHeight(*messageLabel_, textWidth);
    // The 4-point gap is used only when both texts are non-empty. For a title 22 high and a
    // message 16 high, messageTop = 20 + 22 + 4 = 46, and the height is 46 + 16 + 20 = 82.
    double messageTop = kAlertTextInsets.top + title + (title > 0 && message > 0 ? kAlertTitleToMessage : 0);
    layout.title = CGRectMake(kAlertTextInsets.left, kAlertTextInsets.top, textWidth, title);
    layout.message = CGRectMake(kAlertTextInsets.left, messageTop, textWidth, message);
    // When both texts are empty, the height stays 0 and layoutSubviews hides the header.
    if (title > 0 || message > 0) layout.height = messageTop + message + kAlertTextInsets.bottom;
    return layout;
}

CGSize UIAlertView::sizeThatFits(CGSize screenSize) const {
    // On a 320-wide screen, min(270, 280) gives 270; on a 300-wide screen, the width is 260.
    double width = std::min(kAlertWidth, screenSize.width - 2 * kAlertScreenMargin);
    double height = headerLayout(width).height;
    // Two buttons share one row. With a header of 82: two buttons give 82 + 0.5 + 44 = 126.5, and
    // three give 82 + 3 × 44.5 = 215.5.
    size_t rows = buttonsSideBySide() ? 1 : buttonViews_.size();
    for (size_t i = 0; i < rows; ++i) height += (height > 0 ? UIAlertPanelParts::kHairline : 0) + kAlertButtonHeight;
    return {width, height};
}

void UIAlertView::layoutSubviews() {
    UIView::layoutSubviews();
    // Nothing exists to lay out until buildPanel has run.
    if (!box_) return;
    double width = bounds().size.width;
    box_->setFrame(bounds());
    HeaderLayout layout = headerLayout(width);
    double header = layout.height;
    // Hidden when its height is 0, so no empty white strip shows.
    header_->setHidden(header == 0);
    header_->setFrame(CGRectMake(0, 0, width, header));
    titleLabel_->setFrame(layout.title);
    messageLabel_->setFrame(layout.message);
    if (buttonsSideBySide()) {
        double top = header > 0 ? header + UIAlertPanelParts::kHairline : 0;
        // The width is split into two halves around one hairline. At width 270, each half is
        // 134.75 and the second button starts at 135.25.
        double half = (width - UIAlertPanelParts::kHairline) / 2;
        buttonViews_[0]->setFrame(CGRectMake(0, top, half, kAlertButtonHeight));
        buttonViews_[1]->setFrame(CGRectMake(half + UIAlertPanelParts::kHairline, top, half, kAlertButtonHeight));
        return;
    }
    // Starts at the header's bottom, and stackRows adds a hairline under a non-empty header. The
    // frames therefore match sizeThatFits.
    UIAlertPanelParts::stackRows({buttonViews_.begin(), buttonViews_.end()}, header, width, kAlertButtonHeight);
}
