/*
 * Parses the envelope, then turns the organization objects under "data" into the cooperates list.
 */
#include "Common/Request/CooperateOrgListModel.h"

#include "Common/Request/ParsedModelList.h"

bool CooperateOrgListModel::parseWithJsonObject(const JSON& value) {
    if (!BaseModel::parseWithJsonObject(value)) return false;
    appendParsedModels(value, "data", cooperates);
    return true;
}
