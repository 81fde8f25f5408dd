/*
 * Pushes the donation screen for a project when vc can push and the scene builds. The project is
 * set before the push because viewDidLoad loads nothing without one.
 */
#include "Common/PageJumpManager.h"
#include "Modules/Donate/DonateViewController.h"

void PageJumpManager::goToDonate(UIViewController* vc, const std::shared_ptr<ProjectItem>& projectItem) {
    if (!canPush(vc)) return;
    auto destination = mainStoryboardScene<DonateViewController>("DonateViewController");
    if (!destination) return;
    destination->setProjectItem(projectItem);
    push(vc, destination);
}
