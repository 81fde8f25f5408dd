/*
 * Implements an action sheet on top of UIButtonPanel. The constructor adds the destructive button
 * first, then the others, then the cancel button last. showInView presents the sheet at the
 * bottom. buildPanel rebuilds the views as a group holding a title header and the non-cancel
 * buttons, plus a separate box for the cancel button when hasCancelBox() holds. layoutSubviews
 * frames these views with the same title and row heights that sizeThatFits reports.
 */
#include "UIActionSheet.h"

#include "Foundation/WeakBind.h"
#include "UIAlertPanelParts.h"
#include "UIAlertWindow.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"

namespace {
constexpr double kSheetTitleInset = 14;
// The five delegate member pointers are given to UIButtonPanel in the order of DelegateCalls'
// fields, which this aggregate initialisation depends on.
const UIActionSheet::DelegateCalls kSheetDelegateCalls{&UIActionSheetDelegate::willPresentActionSheet,
                                                       &UIActionSheetDelegate::didPresentActionSheet,
                                                       &UIActionSheetDelegate::actionSheet_clickedButtonAtIndex,
                                                       &UIActionSheetDelegate::actionSheet_willDismissWithButtonIndex,
                                                       &UIActionSheetDelegate::actionSheet_didDismissWithButtonIndex};
}  // namespace

UIActionSheet::UIActionSheet(std::string title, std::weak_ptr<UIActionSheetDelegate> delegate,
                             std::optional<std::string> cancelButtonTitle,
                             std::optional<std::string> destructiveButtonTitle,
                             std::vector<std::string> otherButtonTitles)
    : UIButtonPanel(std::move(delegate), kSheetDelegateCalls), title_(std::move(title)) {
    if (destructiveButtonTitle) destructiveButtonIndex_ = addButtonWithTitle(*destructiveButtonTitle);
    for (auto& buttonTitle : otherButtonTitles) addButtonWithTitle(buttonTitle);
    // Setting the cancel index records which button buildPanel moves into its own box and styles
    // in bold.
    if (cancelButtonTitle) setCancelButtonIndex(addButtonWithTitle(*cancelButtonTitle));
}

std::shared_ptr<UIActionSheet> UIActionSheet::create(std::string title, std::weak_ptr<UIActionSheetDelegate> delegate,
                                                     std::optional<std::string> cancelButtonTitle,
                                                     std::optional<std::string> destructiveButtonTitle,
                                                     std::vector<std::string> otherButtonTitles) {
    return std::make_shared<UIActionSheet>(std::move(title), std::move(delegate), std::move(cancelButtonTitle),
                                           std::move(destructiveButtonTitle), std::move(otherButtonTitles));
}

bool UIActionSheet::isOtherButtonIndex(int64_t index) const {
    // Any index that is neither the cancel nor the destructive one counts as an other button.
    return index != cancelButtonIndex() && index != destructiveButtonIndex_;
}

void UIActionSheet::showInView(const std::shared_ptr<UIView>& view) {
    // Showing a sheet that is already visible does nothing, and shownInView_ keeps the view passed
    // in.
    if (isVisible()) return;
    shownInView_ = view;
    present(UIAlertPlacement::Bottom);
}

// MARK: The panel

std::shared_ptr<UIButton> UIActionSheet::makeButtonView(int64_t index) {
    // The cancel button is bold and the rest regular, all at 20 points; the destructive index
    // alone takes the destructive colour.
    auto font = index == cancelButtonIndex() ? UIFont::boldSystemFontOfSize(20) : UIFont::systemFontOfSize(20);
    auto color =
        index == destructiveButtonIndex_ ? UIAlertPanelParts::destructiveColor() : UIAlertPanelParts::actionColor();
    return UIAlertPanelParts::makeButton(
        buttonTitleAtIndex(index), font, color,
        weakBind(this, [index](UIActionSheet& sheet) { sheet.clickButtonAtIndex(index); }));
}

void UIActionSheet::buildPanel() {
    // The subviews are copied before removal, because removing changes the list being walked.
    auto previous = subviews();
    for (const auto& subview : previous) subview->removeFromSuperview();
    group_ = UIAlertPanelParts::makeBox();
    addSubview(group_);
    header_ = UIAlertPanelParts::makeRow();
    titleLabel_ =
        UIAlertPanelParts::makeLabel(title_, UIFont::systemFontOfSize(13), UIAlertPanelParts::secondaryTextColor());
    header_->addSubview(titleLabel_);
    group_->addSubview(header_);
    groupButtons_.clear();
    for (int64_t index = 0; index < numberOfButtons(); ++index) {
        if (index == cancelButtonIndex()) continue;
        groupButtons_.push_back(makeButtonView(index));
        group_->addSubview(groupButtons_.back());
    }
    // Clearing these lets a rebuild without a cancel box drop the old one. sizeThatFits tests
    // cancelButton_ to decide whether to reserve room for it.
    cancelBox_ = nullptr;
    cancelButton_ = nullptr;
    if (hasCancelBox()) {
        cancelBox_ = UIAlertPanelParts::makeBox();
        cancelButton_ = makeButtonView(cancelButtonIndex());
        cancelBox_->addSubview(cancelButton_);
        addSubview(cancelBox_);
    }
    setNeedsLayout();
}

double UIActionSheet::titleHeight(double width) const {
    if (!titleLabel_) return 0;
    // A label 16 high gives 16 + 2 × 14 = 44. A title with no height gives 0, and layoutSubviews
    // then hides the header.
    double text = UIAlertPanelParts::labelHeight(*titleLabel_, width - 2 * kSheetTitleInset);
    return text > 0 ? text + 2 * kSheetTitleInset : 0;
}

double UIActionSheet::groupHeight(double width) const {
    double height = titleHeight(width);
    // A hairline comes only after something above. Without a title the first button adds no
    // hairline; with a 44-high title, two buttons add 2 × (hairline + button height).
    for (size_t i = 0; i < groupButtons_.size(); ++i)
        height += (height > 0 ? UIAlertPanelParts::kHairline : 0) + UIAlertPanelParts::kSheetButtonHeight;
    return height;
}

CGSize UIActionSheet::sizeThatFits(CGSize screenSize) const {
    double group = groupHeight(UIAlertPanelParts::sheetBoxWidth(screenSize.width));
    // Before buildPanel runs there is no label and no buttons, so only the sheet's own margins
    // count.
    return {screenSize.width, UIAlertPanelParts::sheetHeight(group, cancelButton_ != nullptr)};
}

void UIActionSheet::layoutSubviews() {
    UIView::layoutSubviews();
    // Nothing is laid out until buildPanel has made the group.
    if (!group_) return;
    double width = UIAlertPanelParts::sheetBoxWidth(bounds().size.width);
    double title = titleHeight(width);
    header_->setHidden(title == 0);
    header_->setFrame(CGRectMake(0, 0, width, title));
    titleLabel_->setFrame(
        CGRectMake(kSheetTitleInset, kSheetTitleInset, width - 2 * kSheetTitleInset, title - 2 * kSheetTitleInset));
    // The buttons stack below the title, and the returned total height frames the group; a height
    // of 0 hides it.
    double group = UIAlertPanelParts::stackRows({groupButtons_.begin(), groupButtons_.end()}, title, width,
                                                UIAlertPanelParts::kSheetButtonHeight);
    group_->setHidden(group == 0);
    group_->setFrame(CGRectMake(UIAlertPanelParts::kSheetMargin, 0, width, group));
    if (!cancelBox_) return;
    UIAlertPanelParts::placeSheetCancelBox(*cancelBox_, *cancelButton_, group, width);
}
