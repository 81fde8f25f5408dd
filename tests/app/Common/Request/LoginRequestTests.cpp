/*
 * Checks the JSON bodies the login requests send, read back from what the test server received,
 * and how AppConst resolves its message strings and service keys. sendAndReadBody waits for either
 * closure, expects exactly one request at the endpoint and parses the last body. If nothing
 * arrived it returns an empty JSON, so the key checks fail instead of crashing.
 */
#include <cstdlib>
#include <gtest/gtest.h>

#include "Common/AppConst.h"
#include "Common/Request/LoginRequest.h"
#include "Common/Request/PasswordLoginResponse.h"
#include "Common/Request/ThirdLoginRequest.h"
#include "support/AppTestCase.h"

namespace {

class LoginRequestTest : public AppTestCase {
protected:
    JSON sendAndReadBody(const std::shared_ptr<BaseRequest>& request, const std::string& endpoint) {
        bool done = false;
        request->setSuccessCallBack([&](const JSON&) { done = true; });
        request->setFailureCallBack([&](const NSError&) { done = true; });
        request->sendRequest();
        EXPECT_TRUE(waitFor([&] { return done; }));
        auto received = server->requestsTo(endpoint);
        EXPECT_EQ(received.size(), 1u);
        return received.empty() ? JSON() : JSON::parse(received.back().body);
    }
};

TEST_F(LoginRequestTest, PasswordLoginSendsCredentialsAndDeviceIdentity) {
    JSON body = sendAndReadBody(std::make_shared<LoginRequest>("13800000000", "pw"), "app/passwordLogin");
    EXPECT_EQ(body["phone"], "13800000000");
    EXPECT_EQ(body["password"], "pw");
    // The device fields only have to be strings, because their values depend on the machine; only
    // the platform is fixed.
    for (const char* key : {"deviceId", "phoneModel", "phonePlatform", "phonePlatformVersion"})
        EXPECT_TRUE(body[key].is_string()) << key;
    EXPECT_EQ(body["phonePlatform"], "iOS");
}

// Each login type must map to its platform code in thirdParty. The log is cleared for each type,
// so exactly one request is found each time. An empty name is still sent, as an empty string.
TEST_F(LoginRequestTest, ThirdPartyLoginNamesThePlatformAndSendsItsToken) {
    const std::pair<ThirdLoginType, const char*> platforms[] = {
        {ThirdLoginType::WeiXin, "WECHAT"}, {ThirdLoginType::WeiBo, "WEIBO"}, {ThirdLoginType::QQ, "QQ"}};
    for (const auto& [type, code] : platforms) {
        server->clearRequests();
        JSON body = sendAndReadBody(std::make_shared<ThirdLoginRequest>("id-1", "", "", type, "third-token"),
                                    "app/thirdPartyLogin");
        EXPECT_EQ(body["thirdParty"], code);
        EXPECT_EQ(body["thirdPartyToken"], "third-token");
        EXPECT_EQ(body["name"], "");
        EXPECT_TRUE(body["deviceId"].is_string());
    }
}

TEST(AppConst, ServiceKeysComeFromSettingsWithTheRegisteredDefaults) {
    EXPECT_EQ(AppConst::networkFailureString(), "网络请求失败，请重试");
    EXPECT_EQ(AppConst::serverDataParseErrorString(), "解析服务器数据结构失败");
    EXPECT_EQ(AppConst::serverDataFailureString(), "接口状态失败");
    // The keys are read once per process: look at a fresh one, whatever ran before in this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style re-runs the test binary for the child, so the child reads the keys
    // fresh. The child sets the secret variable and clears the key variable. It exits 0 only if
    // three things hold: the secret comes from the environment, the key falls back to its
    // registered default, and repeated calls return the same stored object. std::_Exit skips
    // destructors, so the exit code is the only result.
    EXPECT_EXIT(
        {
            setenv("CARIVO_WEIXIN_APP_SECRET", "from-settings", 1);
            unsetenv("CARIVO_QQ_APP_KEY");
            const bool read = AppConst::weixinAppSecret() == "from-settings" &&
                              AppConst::qqAppkey() == "Tq2Ip8BdKn4Ym6Mz" &&
                              &AppConst::weixinAppSecret() == &AppConst::weixinAppSecret();
            std::_Exit(read ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // Checks only the query suffix of the download address.
    EXPECT_TRUE(AppConst::yingyongBaoURL().ends_with("?l=zh&ls=1&mt=8"));
}

}  // namespace
