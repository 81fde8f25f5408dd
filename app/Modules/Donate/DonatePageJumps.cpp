#include "Common/PageJumpManager.h"
#include "Common/Request/ProjectItem.h"
#include "Modules/Donate/DonateViewController.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UIStoryboard.h"

void PageJumpManager::goToDonate(UIViewController* vc, const std::shared_ptr<ProjectItem>& projectItem) {
    if (vc == nullptr || !vc->navigationController()) return;
    auto storyboard = UIStoryboard::storyboardWithName("Main");
    auto destination = std::dynamic_pointer_cast<DonateViewController>(
        storyboard ? storyboard->instantiateViewControllerWithIdentifier("DonateViewController") : nullptr);
    if (!destination) return;
    destination->setProjectItem(projectItem);
    push(vc, destination);
}
