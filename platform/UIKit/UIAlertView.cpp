#include "UIAlertView.h"

#include <algorithm>

namespace {
std::vector<std::shared_ptr<UIAlertView>>& alertList() {
    static std::vector<std::shared_ptr<UIAlertView>> alerts;
    return alerts;
}
}  // namespace

UIAlertView::UIAlertView(std::string title, std::string message, std::weak_ptr<UIAlertViewDelegate> delegate,
                         std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)), delegate_(std::move(delegate)) {
    if (cancelButtonTitle) cancelButtonIndex_ = addButtonWithTitle(*cancelButtonTitle);
    for (auto& buttonTitle : otherButtonTitles) addButtonWithTitle(buttonTitle);
}

std::shared_ptr<UIAlertView> UIAlertView::create(std::string title, std::string message,
                                                 std::weak_ptr<UIAlertViewDelegate> delegate,
                                                 std::optional<std::string> cancelButtonTitle,
                                                 std::vector<std::string> otherButtonTitles) {
    return std::make_shared<UIAlertView>(std::move(title), std::move(message), std::move(delegate),
                                         std::move(cancelButtonTitle), std::move(otherButtonTitles));
}

int64_t UIAlertView::addButtonWithTitle(const std::string& title) {
    buttonTitles_.push_back(title);
    return static_cast<int64_t>(buttonTitles_.size()) - 1;
}

std::string UIAlertView::buttonTitleAtIndex(int64_t index) const {
    if (index < 0 || index >= numberOfButtons()) return "";
    return buttonTitles_[static_cast<size_t>(index)];
}

int64_t UIAlertView::firstOtherButtonIndex() const {
    for (int64_t i = 0; i < numberOfButtons(); ++i) {
        if (i != cancelButtonIndex_) return i;
    }
    return -1;
}

void UIAlertView::show() {
    if (visible_) return;
    auto self = sharedAs<UIAlertView>();
    if (auto delegate = delegate_.lock()) delegate->willPresentAlertView(*this);
    visible_ = true;
    alertList().push_back(self);
    if (auto delegate = delegate_.lock()) delegate->didPresentAlertView(*this);
}

void UIAlertView::clickButtonAtIndex(int64_t index) {
    if (!visible_ || index < 0 || index >= numberOfButtons()) return;
    auto keepAlive = sharedAs<UIAlertView>();
    if (auto delegate = delegate_.lock()) delegate->alertView_clickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index);
}

void UIAlertView::dismissWithClickedButtonIndex(int64_t index, bool) {
    if (!visible_) return;
    auto keepAlive = sharedAs<UIAlertView>();
    if (auto delegate = delegate_.lock()) delegate->alertView_willDismissWithButtonIndex(*this, index);
    visible_ = false;
    std::erase(alertList(), keepAlive);
    if (auto delegate = delegate_.lock()) delegate->alertView_didDismissWithButtonIndex(*this, index);
}

const std::vector<std::shared_ptr<UIAlertView>>& UIAlertView::shownAlerts() { return alertList(); }

std::shared_ptr<UIAlertView> UIAlertView::topAlert() { return alertList().empty() ? nullptr : alertList().back(); }

void UIAlertView::resetShownAlertsForTesting() {
    auto alerts = std::move(alertList());
    alertList().clear();
    for (auto& alert : alerts) alert->visible_ = false;
}
