#pragma once
#include <cstdint>
#include <string>

#include "Foundation/NSJSONSerialization.h"

// The JSON body of a payment order for a project: the session's "accessToken" (empty for a guest) and
// the "deviceId" as they are now, "projectId", the project's title under `titleKey`, and "amount".
class PaymentOrderBody {
public:
    PaymentOrderBody() = delete;

    static JSON make(const std::string& projectId, const std::string& titleKey, const std::string& projectTitle,
                     int64_t amount);
    // A whole amount of yuan as the platform reads it: its decimal digits followed by ".0" ("1.0",
    // "1234567.0"), never an exponent form.
    static std::string amountText(int64_t amount);
};
