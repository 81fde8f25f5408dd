#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Common/BaseModel.h"

// The answer of "app/getCharityOrganization": the organization under "data".
class OrganizationModel : public BaseModel {
public:
    // The organization: its name, its HTML description (key "Description") and its funds.
    class Data : public XPModel {
    public:
        // One fund of the organization; only JSON strings reach the fields.
        class Fund : public XPModel {
        public:
            Fund();
            std::string id;    // handed to the fund screen
            std::string name;  // the title of its button
        };

        Data();
        // The funds are the objects of the "funds" array, in order; anything else there is skipped.
        bool parseWithJsonObject(const JSON& value) override;

        std::string name;
        std::string Description;
        std::vector<std::shared_ptr<Fund>> funds;
    };

    OrganizationModel() = default;
    // False when the value is not a JSON object; "data" is read only when it is an object.
    bool parseWithJsonObject(const JSON& value) override;

    std::shared_ptr<Data> data = std::make_shared<Data>();
};
