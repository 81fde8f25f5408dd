#pragma once
#include <memory>
#include <string>

#include "Common/AccountFormFlow.h"
#include "Common/BaseViewController.h"

class ChangePwdViewManager;

// "更改密码": checks the old password, the new one and its repetition (trimmed, in that order; the first
// failing one is named in a toast), sends old and new password with the session's token, closes on
// success and otherwise says why in a toast. Nothing stored on the device changes.
class ChangePwdViewController : public BaseViewController {
public:
    void viewDidLoad() override;

    std::shared_ptr<ChangePwdViewManager> viewsManager() const { return viewsManager_; }

private:
    void changeAnswered(const JSON& answer, const AccountFormFlow::Entries& entries);

    std::shared_ptr<ChangePwdViewManager> viewsManager_;
};
