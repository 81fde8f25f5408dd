#pragma once
#include <memory>
#include <string>

#include "Common/BaseViewController.h"
#include "Foundation/NSJSONSerialization.h"
#include "Modules/My/ChangePwdViewManagerDelegate.h"

class ChangePwdViewManager;

// "更改密码": the form of ChangePwdViewManager; sends the checked old and new password with the session's
// token, closes on success and otherwise says why in a toast. Nothing stored on the device changes.
class ChangePwdViewController : public BaseViewController, public ChangePwdViewManagerDelegate {
public:
    void viewDidLoad() override;

    std::shared_ptr<ChangePwdViewManager> viewsManager() const { return viewsManager_; }

    bool respondsToDidClickOkButton() const override { return true; }
    void didClickOkButton(ChangePwdViewManager& manager, const std::string& originPwd, const std::string& newPwd) override;

private:
    void changeAnswered(const JSON& answer);
    void changeFailed();

    std::shared_ptr<ChangePwdViewManager> viewsManager_;
};
