#include "UIActionSheet.h"

namespace {
std::vector<std::shared_ptr<UIActionSheet>>& sheetList() {
    static std::vector<std::shared_ptr<UIActionSheet>> sheets;
    return sheets;
}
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
    sheetList().push_back(self);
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
    std::erase(sheetList(), keepAlive);
    if (auto delegate = delegate_.lock()) delegate->actionSheet_didDismissWithButtonIndex(*this, index);
}

const std::vector<std::shared_ptr<UIActionSheet>>& UIActionSheet::shownSheets() { return sheetList(); }

std::shared_ptr<UIActionSheet> UIActionSheet::topSheet() { return sheetList().empty() ? nullptr : sheetList().back(); }

void UIActionSheet::resetShownSheetsForTesting() {
    auto sheets = std::move(sheetList());
    sheetList().clear();
    for (auto& sheet : sheets) sheet->visible_ = false;
}
