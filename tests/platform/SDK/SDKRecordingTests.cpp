#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "SDK/KeyboardManager.h"
#include "SDK/MobClick.h"
#include "SDK/QQApiInterface.h"
#include "SDK/SDKCallRecorder.h"
#include "SDK/SDKStandIns.h"
#include "SDK/ShareService.h"
#include "SDK/WXApi.h"
#include "support/TestHome.h"

namespace {

class SDKRecordingTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        SDKStandIns::resetAllForTesting();
    }
    void TearDown() override {
        SDKStandIns::resetAllForTesting();
        CarivoTestCase::TearDown();
    }
};

// The qualified text puts the SDK name in front, as in KeyboardManager.setEnable(true); the plain
// text is the call alone.
std::vector<std::string> texts(const std::vector<SDKCall>& calls, bool qualified = false) {
    std::vector<std::string> out;
    for (const auto& call : calls) out.push_back(qualified ? call.qualifiedText() : call.text());
    return out;
}

TEST_F(SDKRecordingTest, JournalKeepsTheOrderOfCallsAcrossSDKs) {
    KeyboardManager::sharedManager()->setEnable(true);
    WXApi::registerApp("wx1", "Carivo");
    MobClick::setAppVersion("1.2.0");
    MobClick::startWithAppkey("svc", BATCH, "AppStore");
    ShareService::setAppKey("svc");

    // BATCH appears in the recorded text as its number, 1.
    EXPECT_EQ(texts(SDKCallRecorder::allCalls(), true), (std::vector<std::string>{
                                                            "KeyboardManager.setEnable(true)",
                                                            "WXApi.registerApp(wx1, Carivo)",
                                                            "MobClick.setAppVersion(1.2.0)",
                                                            "MobClick.startWithAppkey(svc, 1, AppStore)",
                                                            "ShareService.setAppKey(svc)",
                                                        }));
    EXPECT_EQ(texts(MobClick::recordedCalls()),
              (std::vector<std::string>{"setAppVersion(1.2.0)", "startWithAppkey(svc, 1, AppStore)"}));

    MobClick::resetForTesting();
    EXPECT_TRUE(MobClick::recordedCalls().empty());
    // Five journal entries minus MobClick's two leave three.
    EXPECT_EQ(SDKCallRecorder::allCalls().size(), 3u) << "a reset forgets only that SDK's calls";
    SDKStandIns::resetAllForTesting();
    EXPECT_TRUE(SDKCallRecorder::allCalls().empty());
}

TEST_F(SDKRecordingTest, AnalyticsKeepsWhatItWasStartedWith) {
    EXPECT_FALSE(MobClick::isStarted());
    MobClick::setAppVersion("1.2.0");
    MobClick::startWithAppkey("svc", BATCH, "AppStore");
    EXPECT_TRUE(MobClick::isStarted());
    EXPECT_EQ(MobClick::appVersion(), "1.2.0");
    EXPECT_EQ(MobClick::appKey(), "svc");
    EXPECT_EQ(MobClick::reportPolicy(), 1);
    EXPECT_EQ(MobClick::channelId(), "AppStore");
}

TEST_F(SDKRecordingTest, KeyboardManagerIsOffUntilSwitchedOn) {
    auto manager = KeyboardManager::sharedManager();
    // sharedManager gives the same object each time, so the reset below is seen through this
    // earlier pointer.
    EXPECT_EQ(manager, KeyboardManager::sharedManager());
    EXPECT_FALSE(manager->enable());
    manager->setEnable(true);
    EXPECT_TRUE(manager->enable());
    KeyboardManager::resetForTesting();
    EXPECT_FALSE(manager->enable());
    EXPECT_TRUE(KeyboardManager::recordedCalls().empty());
}

TEST_F(SDKRecordingTest, InstalledAppsAreSetByTheTest) {
    EXPECT_TRUE(QQApiInterface::isQQInstalled()) << "installed by default, so the flows complete";
    EXPECT_TRUE(WXApi::isWXAppInstalled());
    QQApiInterface::setQQInstalled(false);
    WXApi::setWXAppInstalled(false);
    EXPECT_FALSE(QQApiInterface::isQQInstalled());
    EXPECT_FALSE(WXApi::isWXAppInstalled());
    // Only the two reads appear: the setters that arrange the test are not among the recorded
    // calls.
    EXPECT_EQ(texts(QQApiInterface::recordedCalls()), (std::vector<std::string>{"isQQInstalled()", "isQQInstalled()"}));
    SDKStandIns::resetAllForTesting();
    EXPECT_TRUE(QQApiInterface::isQQInstalled());
    EXPECT_TRUE(WXApi::isWXAppInstalled());
}

}  // namespace
