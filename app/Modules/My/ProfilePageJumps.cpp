/*
 * Adds two PageJumpManager routes to the profile editors; each makes a new controller and passes
 * it, with the given controller, to push.
 */
#include "Common/PageJumpManager.h"
#include "Modules/My/UserInfoUpdateViewController.h"
#include "Modules/My/UserNickNameModifyViewController.h"

void PageJumpManager::goToUserInfoUpdate(UIViewController* vc) {
    push(vc, std::make_shared<UserInfoUpdateViewController>());
}

void PageJumpManager::goToUserNameUpdate(UIViewController* vc) {
    push(vc, std::make_shared<UserNickNameModifyViewController>());
}
