#include "Common/PageJumpManager.h"
#include "Modules/Notice/NoticeDetail/NoticeDetailViewController.h"
#include "Modules/Notice/NoticeList/NoticeListViewController.h"

void PageJumpManager::goToNoticeList(UIViewController* vc, const std::string& projectId) {
    if (!canPush(vc)) return;
    auto destination = mainStoryboardScene<NoticeListViewController>("NoticeListViewController");
    if (!destination) return;
    destination->setProjectId(projectId);
    push(vc, destination);
}

void PageJumpManager::goToNoticeDetail(UIViewController* vc, const std::string& noticeDetailId) {
    if (!canPush(vc)) return;
    auto destination = mainStoryboardScene<NoticeDetailViewController>("NoticeDetailViewController");
    if (!destination) return;
    destination->setNoticeId(noticeDetailId);
    push(vc, destination);
}
