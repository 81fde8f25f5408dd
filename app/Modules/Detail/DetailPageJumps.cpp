/*
 * Opens a project's detail scene from the Main storyboard, with the project identifier set on the
 * new screen.
 */
#include "Common/PageJumpManager.h"
#include "Modules/Detail/DetailViewController.h"

void PageJumpManager::goToProjectDetail(UIViewController* vc, const std::string& detailId) {
    pushMainStoryboardScene<DetailViewController>(
        vc, "DetailViewController", [&](DetailViewController& destination) { destination.setDetailId(detailId); });
}
