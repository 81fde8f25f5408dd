/*
 * Reads the donation summary: the envelope and the four registered figures through BaseModel, then
 * the category objects under the platform's "catgories" key.
 */
#include "Common/Request/CarivoModel.h"

#include "Common/Request/ParsedModelList.h"

CarivoModel::CarivoModel() {
    registerField("currentDate", &currentDate);
    registerField("projectCount", &projectCount);
    registerField("donationCount", &donationCount);
    registerField("donationAmount", &donationAmount);
}

bool CarivoModel::parseWithJsonObject(const JSON& value) {
    if (!BaseModel::parseWithJsonObject(value)) return false;
    // Reached only after the base parse accepted the value, so a non-object answer never touches
    // the list.
    appendParsedModels(value, "catgories", catgories);
    return true;
}
