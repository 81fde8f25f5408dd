/*
 * Turns a parsed organization answer into the screen's title, funds header and description rows.
 */
#include "Modules/Carivo/OrganizationViewModel.h"

#include "Common/DetailContent/DetailContentRows.h"
#include "Common/Request/OrganizationModel.h"
#include "Modules/Carivo/OrganizationFundsHeaderViewModel.h"

void OrganizationViewModel::refreshModel(const OrganizationModel& model) {
    // Expects data to be set; the description rows are added after whatever contents already
    // holds.
    const auto& organization = *model.data;
    title = organization.name;
    headerViewModel = std::make_shared<OrganizationFundsHeaderViewModel>(organization.funds);
    const auto rows = DetailContentRows::models(organization.Description);
    contents.insert(contents.end(), rows.begin(), rows.end());
}
