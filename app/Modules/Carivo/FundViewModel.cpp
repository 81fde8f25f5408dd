/*
 * Turns a fund answer into the screen's title and rows: the organization row first, then the rows
 * DetailContentRows::models makes from the description, in the order it returns them.
 */
#include "Modules/Carivo/FundViewModel.h"

#include "Common/DetailContent/DetailContentRows.h"
#include "Common/Request/FundModel.h"
#include "Modules/Carivo/FundOrganizationCellModel.h"

void FundViewModel::refreshModel(const FundModel& model) {
    const auto& fund = *model.data;
    title = fund.fundName;
    contents.push_back(std::make_shared<FundOrganizationCellModel>(fund));
    const auto rows = DetailContentRows::models(fund.fundDescription);
    contents.insert(contents.end(), rows.begin(), rows.end());
}
