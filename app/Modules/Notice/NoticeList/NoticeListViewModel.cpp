/*
 * Turns a notice list answer into rows, one cell model per notice in order. A refresh empties
 * `list` first, so reloading replaces the rows instead of duplicating them.
 */
#include "Modules/Notice/NoticeList/NoticeListViewModel.h"

#include "Common/Request/NoticeListModel.h"
#include "Modules/Notice/NoticeList/NoticeListCellModel.h"

void NoticeListViewModel::refreshModel(const NoticeListModel& model) {
    list.clear();
    appendModel(model);
}

void NoticeListViewModel::appendModel(const NoticeListModel& model) {
    for (const auto& notice : model.data) list.push_back(std::make_shared<NoticeListCellModel>(notice));
}
