#pragma once
#include "Common/Request/BaseRequest.h"

// Asks which payment types the platform offers: a GET of "app/getPaymentConfig".
class PaymentConfigRequest : public BaseRequest {
public:
    PaymentConfigRequest();
};
