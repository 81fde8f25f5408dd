#include "Modules/Account/ThirdLoginBindPhoneViewController.h"

#include "Common/AppConst.h"
#include "Common/CommonParamManager.h"
#include "Common/LoadingBoxRequest.h"
#include "Common/Request/ThirdLoginBindPhoneSendVerificationCodeRequest.h"
#include "Common/Request/ThirdLoginBindPhoneSendVerificationCodeResponse.h"
#include "Common/Request/ThirdLoginBindPhoneSetPwdRequest.h"
#include "Common/Request/ThirdLoginBindPhoneSetPwdResponse.h"
#include "Common/ScreenOverlays.h"
#include "Common/UserManager.h"
#include "Foundation/WeakBind.h"
#include "Modules/Account/ThirdLoginBindPhoneViewManager.h"
#include "UIKit/UINavigationController.h"

ThirdLoginBindPhoneViewController::~ThirdLoginBindPhoneViewController() {
    if (viewsManager_) viewsManager_->stopTimer();
}

void ThirdLoginBindPhoneViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("关联设置");
    viewsManager_ = ThirdLoginBindPhoneViewManager::create(*this);
    viewsManager_->setDelegate(weakAs<ThirdLoginBindPhoneViewController>());
    viewsManager_->buildViews();
}

void ThirdLoginBindPhoneViewController::sendVerificationCodeButtonClick(ThirdLoginBindPhoneViewManager& manager,
                                                                        const std::string& phoneNumber) {
    manager.resignKeyboard();
    auto request = std::make_shared<ThirdLoginBindPhoneSendVerificationCodeRequest>(
        phoneNumber, UserManager::defaultManager()->accessToken(), CommonParamManager::defaultManager()->deviceId());
    LoadingBoxRequest::send(*this, request, weakBind(this, &ThirdLoginBindPhoneViewController::handleCodeAnswer));
}

void ThirdLoginBindPhoneViewController::handleCodeAnswer(const JSON& answer) {
    ThirdLoginBindPhoneSendVerificationCodeResponse response;
    if (!response.parseWithJsonObject(answer)) {
        ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
    } else if (!response.success.boolValue()) {
        ScreenOverlays::showMessage("发送失败，错误未知");
    } else if (response.data.boolValue()) {
        ScreenOverlays::showMessage("发送验证码成功，请注意查收");
        viewsManager_->startTimer();
    } else if (response.exists.boolValue()) {
        ScreenOverlays::showMessage("您的手机号已经被占用了，请换个手机试试");
    } else {
        ScreenOverlays::showMessage(AppConst::serverDataFailureString());
    }
}

void ThirdLoginBindPhoneViewController::okButtonClick(ThirdLoginBindPhoneViewManager& manager,
                                                      const std::string& phoneNumber, const std::string& captchaNumber,
                                                      const std::string& pwd) {
    manager.resignKeyboard();
    willSetPwdPhone_ = phoneNumber;
    auto request = std::make_shared<ThirdLoginBindPhoneSetPwdRequest>(
        phoneNumber, UserManager::defaultManager()->accessToken(), CommonParamManager::defaultManager()->deviceId(),
        pwd, captchaNumber);
    LoadingBoxRequest::send(*this, request, weakBind(this, &ThirdLoginBindPhoneViewController::handleBindingAnswer));
}

void ThirdLoginBindPhoneViewController::handleBindingAnswer(const JSON& answer) {
    ThirdLoginBindPhoneSetPwdResponse response;
    if (!response.parseWithJsonObject(answer)) {
        ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
    } else if (!response.success.boolValue()) {
        ScreenOverlays::showMessage(AppConst::serverDataFailureString());
    } else if (response.data.boolValue()) {
        ScreenOverlays::showMessage("绑定手机号成功，以后您可以使用手机号和验证码登录");
        UserManager::defaultManager()->setPhone(willSetPwdPhone_.value_or(""));
        if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    } else if (response.isCaptchaError()) {
        ScreenOverlays::showMessage("验证码错误");
    } else {
        ScreenOverlays::showMessage("绑定失败，错误原因未知");
    }
}
