#pragma once

class RegisterPhoneNumViewsManager;

// What the phone-number step of the registration reports to its screen. Optional: the default does nothing.
class RegisterPhoneNumViewsManagerDelegate {
public:
    virtual ~RegisterPhoneNumViewsManagerDelegate() = default;
    // The user-terms link was tapped.
    virtual void viewsManagerDidClickEULAButton(RegisterPhoneNumViewsManager&) {}
};
