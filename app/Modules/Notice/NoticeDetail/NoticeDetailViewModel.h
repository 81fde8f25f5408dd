#pragma once
#include <memory>

#include "Foundation/NSObject.h"

class NoticeDetailContentCellModel;
class NoticeDetailModel;
class NoticeDetailTitleCellModel;

// The two rows of the notice detail: empty texts until an answer.
class NoticeDetailViewModel : public NSObject {
public:
    NoticeDetailViewModel();

    // Both rows from the answer's notice: title, "dateCreated", "account" and "content", unchanged.
    void refreshModel(const NoticeDetailModel& model);

    std::shared_ptr<NoticeDetailTitleCellModel> titleModel;
    std::shared_ptr<NoticeDetailContentCellModel> contentModel;
};
