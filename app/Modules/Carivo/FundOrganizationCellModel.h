#pragma once
#include <string>

#include "Common/Request/FundModel.h"
#include "Foundation/NSObject.h"

// The fund screen's first row: the name of the organization running the fund.
class FundOrganizationCellModel : public NSObject {
public:
    explicit FundOrganizationCellModel(const FundModel::Data& fund) : organizationName(fund.organizationName) {}

    std::string organizationName;
};
