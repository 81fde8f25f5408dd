#pragma once
#include <string>

#include "Foundation/NSObject.h"

// Error codes of WeChat client responses.
enum WXErrCode : int {
    WXSuccess = 0,
    WXErrCodeCommon = -1,
    WXErrCodeUserCancel = -2,
    WXErrCodeSentFail = -3,
    WXErrCodeAuthDeny = -4,
    WXErrCodeUnsupport = -5,
};

// A response of the WeChat client, delivered to the app's WXApiDelegate.
class BaseResp : public NSObject {
public:
    int errCode = WXSuccess;
    std::string errStr;
    int type = 0;
};
