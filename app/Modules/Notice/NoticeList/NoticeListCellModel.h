#pragma once
#include <memory>
#include <string>

#include "Foundation/NSObject.h"

class NoticeModel;

// The texts of one notice row, taken from the notice unchanged.
class NoticeListCellModel : public NSObject {
public:
    explicit NoticeListCellModel(const std::shared_ptr<NoticeModel>& model);

    std::string title;
    std::string date;
    std::string acount;
    std::string project;
    std::string projectId;
    std::shared_ptr<NoticeModel> model;
};
