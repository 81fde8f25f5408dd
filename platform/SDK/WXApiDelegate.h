#pragma once
#include <memory>

class BaseReq;
class BaseResp;

// Receiver of what the WeChat client hands back through an incoming URL.
class WXApiDelegate {
public:
    virtual ~WXApiDelegate() = default;

    // A response to a request the app sent (payment, authorisation).
    virtual void onResp(const std::shared_ptr<BaseResp>& resp) = 0;
    // A request that the WeChat client makes of the app; none is used.
    virtual void onReq(const std::shared_ptr<BaseReq>& req) {}
};
