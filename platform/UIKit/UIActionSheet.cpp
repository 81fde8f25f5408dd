#include "UIActionSheet.h"

#include "Foundation/WeakBind.h"
#include "UIAlertPanelParts.h"
#include "UIAlertWindow.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"

namespace {
constexpr double kSheetMargin = 10;
constexpr double kSheetCancelGap = 8;
constexpr double kSheetButtonHeight = 57;
constexpr double kSheetTitleInset = 14;
}  // namespace

UIActionSheet::UIActionSheet(std::string title, std::weak_ptr<UIActionSheetDelegate> delegate,
                             std::optional<std::string> cancelButtonTitle,
                             std::optional<std::string> destructiveButtonTitle,
                             std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), delegate_(std::move(delegate)) {
    if (destructiveButtonTitle) destructiveButtonIndex_ = addButtonWithTitle(*destructiveButtonTitle);
    for (auto& buttonTitle : otherButtonTitles) addButtonWithTitle(buttonTitle);
    if (cancelButtonTitle) cancelButtonIndex_ = addButtonWithTitle(*cancelButtonTitle);
}

std::shared_ptr<UIActionSheet> UIActionSheet::create(std::string title, std::weak_ptr<UIActionSheetDelegate> delegate,
                                                     std::optional<std::string> cancelButtonTitle,
                                                     std::optional<std::string> destructiveButtonTitle,
                                                     std::vector<std::string> otherButtonTitles) {
    return std::make_shared<UIActionSheet>(std::move(title), std::move(delegate), std::move(cancelButtonTitle),
                                           std::move(destructiveButtonTitle), std::move(otherButtonTitles));
}

int64_t UIActionSheet::addButtonWithTitle(const std::string& title) {
    buttonTitles_.push_back(title);
    return static_cast<int64_t>(buttonTitles_.size()) - 1;
}

std::string UIActionSheet::buttonTitleAtIndex(int64_t index) const {
    if (index < 0 || index >= numberOfButtons()) return "";
    return buttonTitles_[static_cast<size_t>(index)];
}

int64_t UIActionSheet::firstOtherButtonIndex() const {
    for (int64_t i = 0; i < numberOfButtons(); ++i) {
        if (i != cancelButtonIndex_ && i != destructiveButtonIndex_) return i;
    }
    return -1;
}

void UIActionSheet::showInView(const std::shared_ptr<UIView>& view) {
    if (visible_) return;
    auto self = sharedAs<UIActionSheet>();
    shownInView_ = view;
    if (auto delegate = delegate_.lock()) delegate->willPresentActionSheet(*this);
    visible_ = true;
    buildPanel();
    UIAlertWindow::present(self, UIAlertPlacement::Bottom);
    if (auto delegate = delegate_.lock()) delegate->didPresentActionSheet(*this);
}

void UIActionSheet::clickButtonAtIndex(int64_t index) {
    if (!visible_ || index < 0 || index >= numberOfButtons()) return;
    auto keepAlive = sharedAs<UIActionSheet>();
    if (auto delegate = delegate_.lock()) delegate->actionSheet_clickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index);
}

void UIActionSheet::dismissWithClickedButtonIndex(int64_t index, bool) {
    if (!visible_) return;
    auto keepAlive = sharedAs<UIActionSheet>();
    if (auto delegate = delegate_.lock()) delegate->actionSheet_willDismissWithButtonIndex(*this, index);
    visible_ = false;
    UIAlertWindow::dismiss(*this);
    if (auto delegate = delegate_.lock()) delegate->actionSheet_didDismissWithButtonIndex(*this, index);
}

std::vector<std::shared_ptr<UIActionSheet>> UIActionSheet::shownSheets() {
    return UIAlertWindow::presentedPanelsOfKind<UIActionSheet>();
}

std::shared_ptr<UIActionSheet> UIActionSheet::topSheet() {
    auto sheets = shownSheets();
    return sheets.empty() ? nullptr : sheets.back();
}

void UIActionSheet::resetShownSheetsForTesting() {
    for (auto& sheet : shownSheets()) {
        sheet->visible_ = false;
        UIAlertWindow::dismiss(*sheet);
    }
}

// MARK: The panel

std::shared_ptr<UIButton> UIActionSheet::makeButtonView(int64_t index) {
    auto font = index == cancelButtonIndex_ ? UIFont::boldSystemFontOfSize(20) : UIFont::systemFontOfSize(20);
    auto color =
        index == destructiveButtonIndex_ ? UIAlertPanelParts::destructiveColor() : UIAlertPanelParts::actionColor();
    return UIAlertPanelParts::makeButton(buttonTitleAtIndex(index), font, color,
                                         weakBind(this, [index](UIActionSheet& sheet) { sheet.clickButtonAtIndex(index); }));
}

void UIActionSheet::buildPanel() {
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
        if (index == cancelButtonIndex_) continue;
        groupButtons_.push_back(makeButtonView(index));
        group_->addSubview(groupButtons_.back());
    }
    cancelBox_ = nullptr;
    cancelButton_ = nullptr;
    if (hasCancelBox()) {
        cancelBox_ = UIAlertPanelParts::makeBox();
        cancelButton_ = makeButtonView(cancelButtonIndex_);
        cancelBox_->addSubview(cancelButton_);
        addSubview(cancelBox_);
    }
    setNeedsLayout();
}

double UIActionSheet::titleHeight(double width) const {
    if (!titleLabel_) return 0;
    double text = UIAlertPanelParts::labelHeight(*titleLabel_, width - 2 * kSheetTitleInset);
    return text > 0 ? text + 2 * kSheetTitleInset : 0;
}

double UIActionSheet::groupHeight(double width) const {
    double height = titleHeight(width);
    for (size_t i = 0; i < groupButtons_.size(); ++i)
        height += (height > 0 ? UIAlertPanelParts::kHairline : 0) + kSheetButtonHeight;
    return height;
}

CGSize UIActionSheet::sizeThatFits(CGSize screenSize) const {
    double width = screenSize.width - 2 * kSheetMargin;
    double group = groupHeight(width);
    double height = group + kSheetMargin;
    if (cancelButton_) height += (group > 0 ? kSheetCancelGap : 0) + kSheetButtonHeight;
    return {screenSize.width, height};
}

void UIActionSheet::layoutSubviews() {
    UIView::layoutSubviews();
    if (!group_) return;
    double width = bounds().size.width - 2 * kSheetMargin;
    double title = titleHeight(width);
    header_->setHidden(title == 0);
    header_->setFrame(CGRectMake(0, 0, width, title));
    titleLabel_->setFrame(
        CGRectMake(kSheetTitleInset, kSheetTitleInset, width - 2 * kSheetTitleInset, title - 2 * kSheetTitleInset));
    double group =
        UIAlertPanelParts::stackRows({groupButtons_.begin(), groupButtons_.end()}, title, width, kSheetButtonHeight);
    group_->setHidden(group == 0);
    group_->setFrame(CGRectMake(kSheetMargin, 0, width, group));
    if (!cancelBox_) return;
    cancelBox_->setFrame(CGRectMake(kSheetMargin, group > 0 ? group + kSheetCancelGap : 0, width, kSheetButtonHeight));
    cancelButton_->setFrame(CGRectMake(0, 0, width, kSheetButtonHeight));
}
