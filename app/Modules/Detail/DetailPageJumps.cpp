#include "Common/PageJumpManager.h"
#include "Modules/Detail/DetailViewController.h"

void PageJumpManager::goToProjectDetail(UIViewController* vc, const std::string& detailId) {
    if (!canPush(vc)) return;
    auto destination = mainStoryboardScene<DetailViewController>("DetailViewController");
    if (!destination) return;
    destination->setDetailId(detailId);
    push(vc, destination);
}
