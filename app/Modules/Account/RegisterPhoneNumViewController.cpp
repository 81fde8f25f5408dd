#include "Modules/Account/RegisterPhoneNumViewController.h"

#include "Common/AppConst.h"
#include "Common/AppStringHelpers.h"
#include "Common/PageJumpManager.h"
#include "Common/Request/CheckUserExistModel.h"
#include "Common/Request/CheckUserExistingRequet.h"
#include "Common/Request/SendCaptchaResponse.h"
#include "Common/Request/SendVerificationCodeRequest.h"
#include "Common/ScreenOverlays.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/CustomLoadingView.h"
#include "Common/Views/LightRedButton.h"
#include "Foundation/StringHelpers.h"
#include "Modules/Account/RegisterPhoneNumViewsManager.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UINavigationItem.h"

namespace {

// A "success" answer must say with a boolean whether the number is taken; anything else is unreadable.
bool carriesBooleanData(const JSON& answer) {
    auto data = answer.find("data");
    return data != answer.end() && data->is_boolean();
}

}  // namespace

void RegisterPhoneNumViewController::viewDidLoad() {
    LoginRegisterBaseViewController::viewDidLoad();
    setTitle("注册新用户");
    std::weak_ptr<RegisterPhoneNumViewController> weakSelf = weakAs<RegisterPhoneNumViewController>();
    navigationItem()->setRightBarButtonItem(
        UIBarButtonItem::itemWithTitle("登录", UIBarButtonItemStyle::Plain, [weakSelf](UIBarButtonItem&) {
            if (auto self = weakSelf.lock()) self->goToLogin();
        }));
    viewsManager_ = RegisterPhoneNumViewsManager::create(*this);
    viewsManager_->setDelegate(weakSelf);
    viewsManager_->buildViews();
    viewsManager_->nextStepButton()->addTarget(
        [weakSelf](UIControl&) {
            if (auto self = weakSelf.lock()) self->nextBtnClick();
        },
        UIControlEventTouchUpInside);
}

void RegisterPhoneNumViewController::viewDidAppear(bool animated) {
    LoginRegisterBaseViewController::viewDidAppear(animated);
    if (viewsManager_) viewsManager_->phoneNumberTf()->becomeFirstResponder();
}

void RegisterPhoneNumViewController::nextBtnClick() { checkPhoneNumber(viewsManager_->phoneNumberTf()->text()); }

void RegisterPhoneNumViewController::checkPhoneNumber(const std::optional<std::string>& phoneNumber) {
    const std::string phone = trimWhitespace(phoneNumber.value_or(""));
    if (phone.empty()) {
        ScreenOverlays::showMessage("请输入手机号");
        return;
    }
    if (!AppStringHelpers::isCellPhone(phone)) {
        ScreenOverlays::showMessage("手机号格式有误，请重新输入");
        return;
    }
    currentPhoneNumber_ = phone;
    auto field = viewsManager_->phoneNumberTf();
    if (field->isFirstResponder()) field->resignFirstResponder();
    showSendingOverlay();
    auto request = std::make_shared<CheckUserExistingRequet>(phone);
    std::weak_ptr<RegisterPhoneNumViewController> weakSelf = weakAs<RegisterPhoneNumViewController>();
    request->setSuccessCallBack([weakSelf](const JSON& answer) {
        if (auto self = weakSelf.lock()) self->handleExistenceAnswer(answer);
    });
    request->setFailureCallBack([weakSelf](const NSError&) {
        if (auto self = weakSelf.lock()) self->hideOverlay();
    });
    request->sendRequest();
}

void RegisterPhoneNumViewController::showSendingOverlay() {
    CustomLoadingView::setLoadingText("发送验证码...");
    CustomLoadingView::showLoadingViewAddToView(view(), true);
}

void RegisterPhoneNumViewController::hideOverlay() { CustomLoadingView::hideLoadingViewForView(view()); }

void RegisterPhoneNumViewController::handleExistenceAnswer(const JSON& answer) {
    hideOverlay();
    CheckUserExistModel model;
    if (!model.parseWithJsonObject(answer) || (model.success.boolValue() && !carriesBooleanData(answer))) {
        ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
    } else if (!model.success.boolValue()) {
        ScreenOverlays::showMessage("请求失败");
    } else if (model.data.boolValue()) {
        ScreenOverlays::showMessage("您输入的手机号已经注册");
    } else {
        sendRegistrationCode();
    }
}

void RegisterPhoneNumViewController::sendRegistrationCode() {
    if (!currentPhoneNumber_) return;
    showSendingOverlay();
    auto request =
        std::make_shared<SendVerificationCodeRequest>(*currentPhoneNumber_, SendVerificationCodeType::userRegistration);
    std::weak_ptr<RegisterPhoneNumViewController> weakSelf = weakAs<RegisterPhoneNumViewController>();
    request->setSuccessCallBack([weakSelf](const JSON& answer) {
        if (auto self = weakSelf.lock()) self->handleCodeAnswer(answer);
    });
    request->setFailureCallBack([weakSelf](const NSError&) {
        if (auto self = weakSelf.lock()) {
            self->hideOverlay();
            ScreenOverlays::showMessage("由于网络原因发送失败，请重试");
        }
    });
    request->sendRequest();
}

void RegisterPhoneNumViewController::handleCodeAnswer(const JSON& answer) {
    hideOverlay();
    SendCaptchaResponse response;
    if (!response.parseWithJsonObject(answer)) {
        ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
    } else if (!response.success.boolValue() || !response.data.boolValue()) {
        ScreenOverlays::showMessage("发送验证码失败");
    } else if (currentPhoneNumber_) {
        PageJumpManager::goToRegisterCaptchaNum(this, *currentPhoneNumber_, backAnimated(), loginSuccessCallBack());
    }
}

void RegisterPhoneNumViewController::goToLogin() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void RegisterPhoneNumViewController::viewsManagerDidClickEULAButton(RegisterPhoneNumViewsManager&) {
    PageJumpManager::goToEula(this);
}
