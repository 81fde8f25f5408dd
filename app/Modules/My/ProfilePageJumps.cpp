#include "Common/PageJumpManager.h"
#include "Modules/My/UserInfoUpdateViewController.h"
#include "Modules/My/UserNickNameModifyViewController.h"

void PageJumpManager::gotoUserInfoUpdate(UIViewController* vc) {
    push(vc, std::make_shared<UserInfoUpdateViewController>());
}

void PageJumpManager::gotoUserNameUpdate(UIViewController* vc) {
    push(vc, std::make_shared<UserNickNameModifyViewController>());
}
