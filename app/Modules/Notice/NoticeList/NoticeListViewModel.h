#pragma once
#include <memory>
#include <vector>

#include "Foundation/NSObject.h"

class NoticeListCellModel;
class NoticeListModel;

// The rows of the notice list: row i shows list[i].
class NoticeListViewModel : public NSObject {
public:
    NoticeListViewModel() = default;

    // Replaces the rows with the answer's notices.
    void refreshModel(const NoticeListModel& model);
    // Adds a row per notice of the answer, in order.
    void appendModel(const NoticeListModel& model);

    std::vector<std::shared_ptr<NoticeListCellModel>> list;
};
