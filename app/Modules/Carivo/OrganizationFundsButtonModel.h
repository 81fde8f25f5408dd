#pragma once
#include <memory>
#include <string>

#include "Common/Request/OrganizationModel.h"
#include "Foundation/NSObject.h"

// One fund button of the organization screen's header: the fund and its name as the title.
class OrganizationFundsButtonModel : public NSObject {
public:
    using Fund = OrganizationModel::Data::Fund;

    // A missing fund counts as a fund without identifier and name.
    explicit OrganizationFundsButtonModel(std::shared_ptr<Fund> fund)
        : fund(fund ? std::move(fund) : std::make_shared<Fund>()), title(this->fund->name) {}

    std::shared_ptr<Fund> fund;
    std::string title;
};
