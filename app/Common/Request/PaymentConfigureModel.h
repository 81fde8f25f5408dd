#pragma once
#include <memory>
#include <vector>

#include "Common/BaseModel.h"

class PaymentTypeModel;

// The answer of "app/getPaymentConfig": which payment types the platform offers at the moment.
class PaymentConfigureModel : public BaseModel {
public:
    // The envelope, then every element of "list" that parses as an entry, in answer order (other
    // elements are dropped; a missing or non-array "list" leaves the list empty). False only when the
    // value is not a JSON object.
    bool parseWithJsonObject(const JSON& value) override;

    std::vector<std::shared_ptr<PaymentTypeModel>> list;
};
