#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/SDKCall.h"

class NSURL;
class BaseReq;
class WXApiDelegate;

// Stand-in of the WeChat client SDK. The app registers its WeChat identifier ("wx" followed by hex digits)
// once, asks whether WeChat is installed, sends pay requests, and hands back the URLs WeChat opens the app
// with: the identifier is the URL scheme ("wx3d14a09b62f5c7e1://pay/?returnKey=&ret=0").
//
// The WeChat app itself is played by the stand-in: after a pay request has been sent, it opens the app
// with the pay call-back URL carrying the pay answer (by default 0, paid), through the application's
// incoming-URL entry on the main queue. Tests set whether WeChat is installed and what it answers.
//
// WeChat's payment backend is played by the local demo platform: its orders carry as their package the
// loopback address (http or https to 127.0.0.0/8, ::1 or localhost) that confirms the order paid. For
// such an order the stand-in, when it answers 0, first visits that address, as the backend would tell
// the merchant; when the visit fails (no answer, or a status outside 2xx) the app is told the payment
// failed (WXErrCodeCommon) instead. Other packages are never visited.
class WXApi {
public:
    WXApi() = delete;

    static constexpr const char* kSDKName = "WXApi";

    // False for an empty identifier. The identifier is the one scheme handleOpenURL accepts.
    static bool registerApp(const std::string& appId, const std::string& appDescription);
    static bool isWXAppInstalled();
    // Hands the request to WeChat. False for a null request, before registration, or without WeChat.
    static bool sendReq(const std::shared_ptr<BaseReq>& req);
    // Reads a call-back URL of the registered app. Host "pay" gives a PayResp (errCode from "ret",
    // returnKey from "returnKey"; a missing or unreadable "ret" gives WXErrCodeCommon), host "oauth" a
    // SendAuthResp. The response reaches delegate->onResp synchronously, before this returns.
    // False (and nothing delivered) for a null URL, another scheme or another host.
    static bool handleOpenURL(const std::shared_ptr<NSURL>& url, WXApiDelegate* delegate);

    // The confirmation address of a paid order, when its package is one (see above).
    static std::shared_ptr<NSURL> paidConfirmationURL(const std::string& package);
    // The pay call-back URL WeChat opens the app with, for the registered identifier.
    static std::string payCallbackURLString(int errCode, const std::string& returnKey = "");

    // --- Controls and records of the stand-in ------------------------------------------------------
    static std::string registeredAppId();
    static std::string registeredDescription();
    static void setWXAppInstalled(bool installed);
    // The error code WeChat answers a pay request with; nothing: WeChat never comes back.
    static void setPayAnswer(std::optional<int> errCode);
    // Requests that reached WeChat, oldest first.
    static std::vector<std::shared_ptr<BaseReq>> sentRequests();
    static std::vector<SDKCall> recordedCalls();
    // Back to the defaults: not registered, installed, pay answer 0, nothing recorded.
    static void resetForTesting();
};
