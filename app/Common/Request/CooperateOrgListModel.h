#pragma once
#include <memory>
#include <vector>

#include "Common/BaseModel.h"
#include "Common/Request/CooperateModel.h"

// The answer of "app/listCharityOrganizations": the organizations of "data", in answer order.
class CooperateOrgListModel : public BaseModel {
public:
    CooperateOrgListModel() = default;
    // False when the value is not a JSON object; a missing or mistyped "data" leaves the list empty.
    bool parseWithJsonObject(const JSON& value) override;

    std::vector<std::shared_ptr<CooperateModel>> cooperates;
};
