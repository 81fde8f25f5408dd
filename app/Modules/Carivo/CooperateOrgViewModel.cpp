/*
 * Groups the flat organization list of an answer into grid rows of three, and maps a flat list
 * index back to its organization.
 */
#include "Modules/Carivo/CooperateOrgViewModel.h"

#include "Common/Request/CooperateOrgListModel.h"
#include "Modules/Carivo/CooperateCellModel.h"
#include "Modules/Carivo/ListIndex.h"

void CooperateOrgViewModel::refreshModel(const CooperateOrgListModel& model) {
    list.clear();
    appendModel(model);
}

void CooperateOrgViewModel::appendModel(const CooperateOrgListModel& model) {
    const auto& organizations = model.cooperates;
    // Example: seven organizations give rows starting at 0, 3 and 6. The inner bound stops the
    // last row at index 6, so that row holds one organization.
    for (size_t first = 0; first < organizations.size(); first += kOrganizationsPerRow) {
        auto row = std::make_shared<CooperateCellModel>();
        for (size_t index = first; index < first + kOrganizationsPerRow && index < organizations.size(); ++index)
            row->coopetates.push_back(organizations[index]);
        list.push_back(std::move(row));
    }
}

std::shared_ptr<CooperateModel> CooperateOrgViewModel::organizationAt(int64_t index) const {
    if (index < 0) return nullptr;
    const auto perRow = static_cast<int64_t>(kOrganizationsPerRow);
    const int64_t row = index / perRow;
    // The column is the remainder. Index 7 gives row 2, column 1: the second tile of the third
    // row. elementAtIndex returns nullptr for a row or column past the end.
    const int64_t column = index - row * perRow;
    auto cellModel = elementAtIndex(list, row);
    return cellModel ? elementAtIndex(cellModel->coopetates, column) : nullptr;
}
