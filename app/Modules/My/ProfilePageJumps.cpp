#include "Common/BaseViewController.h"
#include "Common/PageJumpManager.h"

// Stand-in until the profile screen exists: an empty screen titled like it.
void PageJumpManager::gotoUserInfoUpdate(UIViewController* vc) {
    auto destination = std::make_shared<BaseViewController>();
    destination->setTitle("个人信息");
    push(vc, destination);
}
