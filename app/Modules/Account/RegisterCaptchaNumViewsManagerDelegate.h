#pragma once

class RegisterCaptchaNumViewsManager;

// What the code step of the registration reports to its screen. Optional: the default does nothing.
class RegisterCaptchaNumViewsManagerDelegate {
public:
    virtual ~RegisterCaptchaNumViewsManagerDelegate() = default;
    // The resend button was tapped.
    virtual void viewsManagerReSendCaptchaButtonClick(RegisterCaptchaNumViewsManager&) {}
};
