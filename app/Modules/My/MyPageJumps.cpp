/*
 * Pushes the user centre's sub-screens onto the given controller through push. The two
 * project-list screens load their views from nibs built in code, so registerMyNibs runs before
 * each of those controllers is made; it changes nothing after the first call.
 */
#include "Common/PageJumpManager.h"
#include "Modules/My/ChangePwdViewController.h"
#include "Modules/My/MyDonatedProjectViewController.h"
#include "Modules/My/MyFollowedProjectViewController.h"
#include "Modules/My/MyNibs.h"
#include "Modules/My/SettingViewController.h"

void PageJumpManager::goToMyFollowedProject(UIViewController* vc) {
    registerMyNibs();
    push(vc, std::make_shared<MyFollowedProjectViewController>());
}

void PageJumpManager::goToMyDonatedProject(UIViewController* vc) {
    registerMyNibs();
    push(vc, std::make_shared<MyDonatedProjectViewController>());
}

void PageJumpManager::goToSetting(UIViewController* vc) { push(vc, std::make_shared<SettingViewController>()); }

void PageJumpManager::goToChangePwd(UIViewController* vc) { push(vc, std::make_shared<ChangePwdViewController>()); }
