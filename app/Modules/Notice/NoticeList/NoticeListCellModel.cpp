#include "Modules/Notice/NoticeList/NoticeListCellModel.h"

#include "Common/Request/NoticeModel.h"

// Copies the notice's fields into the row texts; a null notice is first replaced by a default one.
NoticeListCellModel::NoticeListCellModel(const std::shared_ptr<NoticeModel>& notice)
    : model(notice ? notice : std::make_shared<NoticeModel>()) {
    title = model->title;
    date = model->dateCreated;
    acount = model->account;
    project = model->project;
    projectId = model->projectId;
}
