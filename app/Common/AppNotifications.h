#pragma once
#include <string>

// Names of the app's own notifications (always posted with no sender object).

// The session changed: login, registration or logout.
inline const std::string loginOrLogoutSuccessNotification = "loginOrLogoutSuccessNotification";
// A new avatar was uploaded and stored.
inline const std::string userFaceImageChangeNotification = "userFaceImageChangeNotification";
// The server accepted a new nickname and it was stored.
inline const std::string userNickNameChangeNotification = "userNickNameChangeNotification";
// Payment results relayed by the payment manager: userInfo "resp" (WeChat) and "resultDic" (Alipay).
inline const std::string weiXinPayFeedBackNotification = "WeiXinPayFeedBackNotification";
inline const std::string aliPayFeedBackNotification = "AliPayFeedBackNotification";

// The same names as class-level constants.
class AppNotifications {
public:
    AppNotifications() = delete;

    static const std::string& loginOrLogoutSuccessNotification();
    static const std::string& userFaceImageChangeNotification();
    static const std::string& userNickNameChangeNotification();
};
