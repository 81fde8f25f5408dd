/*
 * Sets an Alipay order's endpoint and a POST body built by the shared order-body helper, whose
 * title goes under "projectTitle".
 */
#include "Common/Request/AlipayRequest.h"

#include "Common/Request/ApiPaths.h"
#include "Common/Request/PaymentOrderBody.h"

AlipayRequest::AlipayRequest(const std::string& projectId, const std::string& projectTitle, int64_t amount) {
    setPath(aliPayPath);
    setPostParams(PaymentOrderBody::make(projectId, "projectTitle", projectTitle, amount));
}
