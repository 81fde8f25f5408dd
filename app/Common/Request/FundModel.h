#pragma once
#include <memory>
#include <string>

#include "Common/BaseModel.h"

// The answer of "app/getCharityFund": the fund under "data".
class FundModel : public BaseModel {
public:
    // The fund, the organization running it and its HTML description; only JSON strings reach the fields.
    class Data : public XPModel {
    public:
        Data();

        std::string organizationId;
        std::string organizationName;
        std::string fundName;
        std::string fundDescription;
    };

    FundModel() = default;
    // False when the value is not a JSON object; "data" is read only when it is an object.
    bool parseWithJsonObject(const JSON& value) override;

    std::shared_ptr<Data> data = std::make_shared<Data>();
};
