#pragma once
#include "Common/Request/BaseRequest.h"

enum class ThirdLoginType { WeiBo, WeiXin, QQ };

// Login with an account that QQ, WeChat or Weibo authorised.
class ThirdLoginRequest : public BaseRequest {
public:
    ThirdLoginRequest(const std::string& identifier, const std::string& name, const std::string& picture,
                      ThirdLoginType thirdParty, const std::string& thirdPartyToken);

    static std::string thirdPartyCode(ThirdLoginType type);
};
