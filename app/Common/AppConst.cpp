/*
 * Each accessor builds its string once, on first call, and returns the same object afterwards.
 * Keys come from the environment when set and non-empty, and from the built-in defaults otherwise.
 */
#include "Common/AppConst.h"

#include <cstdlib>

namespace {

std::string appSetting(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return (value && *value) ? value : fallback;
}

}  // namespace

std::string webBaseURLString() {
    std::string base = appSetting("CARIVO_WEB_BASE_URL", "https://m.carivo.org");
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

// A function-local static is initialised once, even with concurrent first calls, so a later change
// to the environment is never seen.
#define CONSTANT(name, expression)                   \
    const std::string& AppConst::name() {            \
        static const std::string value = expression; \
        return value;                                \
    }

CONSTANT(serviceAppKey, appSetting("CARIVO_SERVICE_APP_KEY", "a13c3f231e31b7f2f02e4de3"))
CONSTANT(appChannel, "AppStore")
CONSTANT(weixinAppsid, appSetting("CARIVO_WEIXIN_APP_ID", "wx3d14a09b62f5c7e1"))
CONSTANT(weixinAppSecret, appSetting("CARIVO_WEIXIN_APP_SECRET", "9eb6b94f801a4645d359b6582730ff92"))
CONSTANT(qqAppid, "3317962254")
CONSTANT(qqAppkey, appSetting("CARIVO_QQ_APP_KEY", "Tq2Ip8BdKn4Ym6Mz"))
CONSTANT(weiboAppkey, "5914736160")
CONSTANT(shareAppTitle, "Carivo网客户端")
CONSTANT(shareAppText, "Carivo网是与众多慈善机构合作的公众捐赠平台，邀有爱心的您体验大数据下的精准慈善。")
CONSTANT(yingyongBaoURL, "https://apps.apple.com/us/app/carivo/id1088312345?l=zh&ls=1&mt=8")
CONSTANT(serverDataParseErrorString, "解析服务器数据结构失败")
CONSTANT(serverDataFailureString, "接口状态失败")
CONSTANT(networkFailureString, "网络请求失败，请重试")
CONSTANT(CarivoManualURLString, webBaseURLString() + "/help.html")
CONSTANT(aboutMeURLString, webBaseURLString() + "/about.html")

#undef CONSTANT
