#pragma once
#include <memory>
#include <vector>

#include "Foundation/NSObject.h"
#include "Modules/Carivo/OrganizationFundsButtonModel.h"

// The organization screen's funds header: one button model per fund, in the organization's order.
class OrganizationFundsHeaderViewModel : public NSObject {
public:
    explicit OrganizationFundsHeaderViewModel(
        const std::vector<std::shared_ptr<OrganizationFundsButtonModel::Fund>>& funds) {
        for (const auto& fund : funds) this->funds.push_back(std::make_shared<OrganizationFundsButtonModel>(fund));
    }

    std::vector<std::shared_ptr<OrganizationFundsButtonModel>> funds;
};
