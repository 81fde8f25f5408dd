/*
 * Parses the fund answer: the envelope through BaseModel, then the "data" object into the Data
 * model created up front, whose constructor registers the four string keys it reads.
 */
#include "Common/Request/FundModel.h"

#include "Common/Request/ParsedModelList.h"

FundModel::Data::Data() {
    registerField("organizationId", &organizationId);
    registerField("organizationName", &organizationName);
    registerField("fundName", &fundName);
    registerField("fundDescription", &fundDescription);
}

bool FundModel::parseWithJsonObject(const JSON& value) {
    if (!BaseModel::parseWithJsonObject(value)) return false;
    // Fills the existing Data in place instead of replacing it, so any holder of the shared
    // pointer sees the parsed fund.
    parseNestedModel(value, "data", *data);
    return true;
}
