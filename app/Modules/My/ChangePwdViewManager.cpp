#include "Modules/My/ChangePwdViewManager.h"

#include "Common/AppTheme.h"
#include "Common/ScreenOverlays.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/LightRedButton.h"
#include "Foundation/StringHelpers.h"
#include "Foundation/WeakBind.h"
#include "Modules/My/ChangePwdViewController.h"
#include "Modules/My/ChangePwdViewManagerDelegate.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIScrollView.h"

namespace {

constexpr double kChangePwdSide = 20;
constexpr double kChangePwdRowHeight = 35;
constexpr double kSpacing = 15;
// The button's bottom lies this far below the scroll view's top (20 + 4 × 35 + 3 × 15), plus 79.
constexpr double kContentBottom = 284;

std::shared_ptr<CommonTextField> makePasswordField(const std::string& placeholder) {
    auto field = CommonTextField::newInstance();
    field->setPlaceholder(placeholder);
    field->setFont(AppTheme::commonSmallFont());
    field->setSecureTextEntry(true);
    return field;
}

void pinBelow(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& above, double width) {
    Layout::pinEdgeToSuperview(view, LayoutEdge::Leading, kChangePwdSide);
    Layout::pinEdge(view, LayoutEdge::Top, LayoutEdge::Bottom, above, kSpacing);
    Layout::pinEdge(view, LayoutEdge::Trailing, LayoutEdge::Trailing, above);
    Layout::setDimensions(view, CGSizeMake(width, kChangePwdRowHeight));
}

// The field's text without leading and trailing white space; nothing when that leaves no character.
std::optional<std::string> trimmedEntry(const CommonTextField& field) {
    std::string text = trimWhitespace(field.text());
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

std::shared_ptr<ChangePwdViewManager> ChangePwdViewManager::create(ChangePwdViewController& viewController) {
    return std::shared_ptr<ChangePwdViewManager>(new ChangePwdViewManager(viewController));
}

void ChangePwdViewManager::buildViews() {
    createViews();
    layoutViews();
}

void ChangePwdViewManager::createViews() {
    scrollView_ = std::make_shared<UIScrollView>(CGRectZero);
    scrollView_->setAlwaysBounceVertical(true);
    scrollView_->setKeyboardDismissMode(UIScrollViewKeyboardDismissMode::OnDrag);
    viewController_.view()->addSubview(scrollView_);

    originPasswordTf_ = makePasswordField("请输入旧密码");
    newPasswordTf_ = makePasswordField("请输入新密码");
    renewPasswordTf_ = makePasswordField("请再次输入新密码");
    for (const auto& field : {originPasswordTf_, newPasswordTf_, renewPasswordTf_}) scrollView_->addSubview(field);

    okBtn_ = LightRedButton::newInstance("确定", defaultFont(15));
    okBtn_->addTarget(weakBind(this, [](ChangePwdViewManager& self, UIControl&) { self.obButtonClick(); }),
                      UIControlEventTouchUpInside);
    scrollView_->addSubview(okBtn_);
}

void ChangePwdViewManager::layoutViews() {
    const CGRect bounds = viewController_.view()->bounds();
    const double width = bounds.size.width - 2 * kChangePwdSide;
    Layout::pinEdgesToSuperview(scrollView_);

    Layout::pinEdgeToSuperview(originPasswordTf_, LayoutEdge::Leading, kChangePwdSide);
    Layout::pinEdgeToSuperview(originPasswordTf_, LayoutEdge::Top, kChangePwdSide);
    Layout::pinEdgeToSuperview(originPasswordTf_, LayoutEdge::Trailing, kChangePwdSide);
    Layout::setDimensions(originPasswordTf_, CGSizeMake(width, kChangePwdRowHeight));
    pinBelow(newPasswordTf_, originPasswordTf_, width);
    pinBelow(renewPasswordTf_, newPasswordTf_, width);

    Layout::pinEdge(okBtn_, LayoutEdge::Leading, LayoutEdge::Leading, renewPasswordTf_);
    Layout::pinEdge(okBtn_, LayoutEdge::Top, LayoutEdge::Bottom, renewPasswordTf_, kSpacing);
    Layout::pinEdge(okBtn_, LayoutEdge::Trailing, LayoutEdge::Trailing, renewPasswordTf_);
    Layout::setDimension(okBtn_, LayoutDimension::Height, kChangePwdRowHeight);
    Layout::pinEdge(okBtn_, LayoutEdge::Bottom, LayoutEdge::Bottom, scrollView_, kContentBottom - bounds.size.height);
}

void ChangePwdViewManager::resignKeyboard() {
    for (const auto& field : {originPasswordTf_, newPasswordTf_, renewPasswordTf_})
        if (field && field->isFirstResponder()) field->resignFirstResponder();
}

void ChangePwdViewManager::obButtonClick() {
    resignKeyboard();
    const auto origin = trimmedEntry(*originPasswordTf_);
    if (!origin) return ScreenOverlays::showMessage("请输入原始密码");
    const auto fresh = trimmedEntry(*newPasswordTf_);
    if (!fresh) return ScreenOverlays::showMessage("请输入新密码");
    const auto again = trimmedEntry(*renewPasswordTf_);
    if (!again) return ScreenOverlays::showMessage("请再次输入新密码");
    if (*fresh != *again) return ScreenOverlays::showMessage("两次输入的新密码不一致");
    auto listener = delegate();
    if (listener && listener->respondsToDidClickOkButton()) listener->didClickOkButton(*this, *origin, *fresh);
}
