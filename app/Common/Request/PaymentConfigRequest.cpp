/*
 * Points a parameterless GET at the payment configuration path.
 */
#include "Common/Request/PaymentConfigRequest.h"

#include "Common/Request/ApiPaths.h"

PaymentConfigRequest::PaymentConfigRequest() { setPath(getPaymentConfigPath); }
