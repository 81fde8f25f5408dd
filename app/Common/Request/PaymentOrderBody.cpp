/*
 * Builds a payment order body from the current session's token and device id plus the caller's
 * project, title key, title and amount.
 */
#include "Common/Request/PaymentOrderBody.h"

#include "Common/CommonParamManager.h"
#include "Common/UserManager.h"

JSON PaymentOrderBody::make(const std::string& projectId, const std::string& titleKey, const std::string& projectTitle,
                            int64_t amount) {
    return {{"accessToken", UserManager::defaultManager()->accessToken()},
            {"deviceId", CommonParamManager::defaultManager()->deviceId()},
            {"projectId", projectId},
            {titleKey, projectTitle},
            {"amount", amountText(amount)}};
}

// For example, 50 becomes "50.0" and -5 becomes "-5.0".
std::string PaymentOrderBody::amountText(int64_t amount) { return std::to_string(amount) + ".0"; }
