/*
 * Builds a WeChat Pay order, passing the project title under the key "projectSummary".
 */
#include "Common/Request/WeixinPayRequest.h"

#include "Common/Request/ApiPaths.h"
#include "Common/Request/PaymentOrderBody.h"

WeixinPayRequest::WeixinPayRequest(const std::string& projectId, const std::string& projectTitle, int64_t amount) {
    setPath(weixinPayPath);
    setPostParams(PaymentOrderBody::make(projectId, "projectSummary", projectTitle, amount));
}
