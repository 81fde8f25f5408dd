/*
 * Holds the two row models and replaces both with new ones built from the answer's notice.
 */
#include "Modules/Notice/NoticeDetail/NoticeDetailViewModel.h"

#include "Common/Request/NoticeDetailModel.h"
#include "Modules/Notice/NoticeDetail/NoticeDetailContentCellModel.h"
#include "Modules/Notice/NoticeDetail/NoticeDetailTitleCellModel.h"

NoticeDetailViewModel::NoticeDetailViewModel()
    : titleModel(std::make_shared<NoticeDetailTitleCellModel>("", "", "")),
      contentModel(std::make_shared<NoticeDetailContentCellModel>("")) {}

void NoticeDetailViewModel::refreshModel(const NoticeDetailModel& model) {
    // This assumes data is set; the controller calls it only after a parsed answer with a true
    // success flag.
    const auto& notice = *model.data;
    titleModel = std::make_shared<NoticeDetailTitleCellModel>(notice.title, notice.dateCreated, notice.account);
    contentModel = std::make_shared<NoticeDetailContentCellModel>(notice.content);
}
