#pragma once
#include <string>

class ChangePwdViewManager;

// Receives the checked passwords of the password change form (optional: called only when
// respondsToDidClickOkButton answers true).
class ChangePwdViewManagerDelegate {
public:
    virtual ~ChangePwdViewManagerDelegate() = default;

    virtual bool respondsToDidClickOkButton() const { return false; }
    virtual void didClickOkButton(ChangePwdViewManager&, const std::string& /*originPwd*/, const std::string& /*newPwd*/) {}
};
