#pragma once
#include <functional>
#include <string>

#include "Common/Request/SendVerificationCodeRequest.h"

class UIViewController;

// Has the platform text a registration or password reset code to a number, behind the screen's loading
// box. When the platform says the code went out, `sent` runs; otherwise a toast says what went wrong
// ("由于网络原因发送失败，请重试" when the request failed). `sent` should hold the screen weakly.
class SmsCodeSender {
public:
    SmsCodeSender() = delete;

    static void send(UIViewController& screen, const std::string& phoneNumber, SendVerificationCodeType type,
                     const std::string& loadingText, std::function<void()> sent);
};
