/*
 * Opens the notice list and notice detail by pushing their "Main" storyboard scenes from `vc`;
 * each lambda hands the id to the new controller.
 */
#include "Common/PageJumpManager.h"
#include "Modules/Notice/NoticeDetail/NoticeDetailViewController.h"
#include "Modules/Notice/NoticeList/NoticeListViewController.h"

void PageJumpManager::goToNoticeList(UIViewController* vc, const std::string& projectId) {
    // A `projectId` of "0" lists the notices of every project.
    pushMainStoryboardScene<NoticeListViewController>(
        vc, "NoticeListViewController",
        [&](NoticeListViewController& destination) { destination.setProjectId(projectId); });
}

void PageJumpManager::goToNoticeDetail(UIViewController* vc, const std::string& noticeDetailId) {
    pushMainStoryboardScene<NoticeDetailViewController>(
        vc, "NoticeDetailViewController",
        [&](NoticeDetailViewController& destination) { destination.setNoticeId(noticeDetailId); });
}
