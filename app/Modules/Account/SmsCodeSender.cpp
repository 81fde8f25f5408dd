/*
 * Sends an SMS code request behind the screen's loading box. `sent` runs only when the platform's
 * answer can be read and its data is true; every other outcome ends in a toast.
 */
#include "Modules/Account/SmsCodeSender.h"

#include "Common/AccountFormFlow.h"
#include "Common/LoadingBoxRequest.h"
#include "Common/Request/SendCaptchaResponse.h"
#include "Common/ScreenOverlays.h"

namespace {

const char* const kNotSent = "发送验证码失败";

}  // namespace

void SmsCodeSender::send(UIViewController& screen, const std::string& phoneNumber, SendVerificationCodeType type,
                         const std::string& loadingText, std::function<void()> sent) {
    auto answered = [sent = std::move(sent)](const JSON& answer) {
        SendCaptchaResponse response;
        if (!AccountFormFlow::readAnswer(response, answer, kNotSent)) return;
        // A readable answer whose data is false means no code went out, so the same failure
        // message as for an unreadable answer is shown.
        if (!response.data.boolValue()) return ScreenOverlays::showMessage(kNotSent);
        sent();
    };
    LoadingBoxRequest::send(screen, std::make_shared<SendVerificationCodeRequest>(phoneNumber, type),
                            std::move(answered),
                            {.loadingText = loadingText, .failureMessage = "由于网络原因发送失败，请重试"});
}
