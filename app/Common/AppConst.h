#pragma once
#include <string>

// App-wide constants. The service keys are settings (environment variables) whose defaults are
// the app's registered values; everything else is fixed at build time.
class AppConst {
public:
    AppConst() = delete;

    static const std::string& serviceAppKey();  // CARIVO_SERVICE_APP_KEY
    static const std::string& appChannel();
    static const std::string& weixinAppsid();     // CARIVO_WEIXIN_APP_ID
    static const std::string& weixinAppSecret();  // CARIVO_WEIXIN_APP_SECRET
    static const std::string& qqAppid();
    static const std::string& qqAppkey();  // CARIVO_QQ_APP_KEY
    static const std::string& weiboAppkey();
    static const std::string& shareAppTitle();
    static const std::string& shareAppText();
    static const std::string& yingyongBaoURL();
    static const std::string& serverDataParseErrorString();
    static const std::string& serverDataFailureString();
    static const std::string& networkFailureString();
    static const std::string& CarivoManualURLString();
    static const std::string& aboutMeURLString();
};

// Base address of the platform's web pages (help, about): CARIVO_WEB_BASE_URL or the public site.
std::string webBaseURLString();
