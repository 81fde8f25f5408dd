/*
 * Builds the third-party login POST: the provider's code and the account details, plus the fields
 * that addDeviceParams adds.
 */
#include "Common/Request/ThirdLoginRequest.h"

#include "Common/Request/ApiPaths.h"
#include "Common/Request/LoginRequest.h"

std::string ThirdLoginRequest::thirdPartyCode(ThirdLoginType type) {
    switch (type) {
        case ThirdLoginType::WeiBo: return "WEIBO";
        case ThirdLoginType::WeiXin: return "WECHAT";
        case ThirdLoginType::QQ: return "QQ";
    }
    // Reached only for a value outside the enum, in which case an empty provider code is sent.
    return "";
}

ThirdLoginRequest::ThirdLoginRequest(const std::string& identifier, const std::string& name, const std::string& picture,
                                     ThirdLoginType thirdParty, const std::string& thirdPartyToken) {
    setPath(thirdPartyLoginPath);
    JSON body = {{"identifier", identifier},
                 {"name", name},
                 {"picture", picture},
                 {"thirdParty", thirdPartyCode(thirdParty)},
                 {"thirdPartyToken", thirdPartyToken}};
    // The device fields are added first because the body is moved into the request on the next
    // line.
    addDeviceParams(body);
    setPostParams(std::move(body));
}
