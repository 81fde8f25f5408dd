#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/NSRunLoop.h"
#include "Foundation/NSURL.h"
#include "SDK/SDKStandIns.h"
#include "SDK/ShareService.h"
#include "SDK/ShareSheetDelegate.h"
#include "Testing/TestHost.h"
#include "UIKit/UIAlertWindow.h"
#include "UIKit/UIImage.h"
#include "support/TestHome.h"

namespace {

// The platforms offered on every sheet here, in the order the sheet lists their buttons.
const std::vector<std::string> kPlatforms = {"sina", "wxsession", "wxtimeline", "qq", "qzone", "email", "sms"};

// Fills the WeChat chat data the way a share manager does and remembers what it was told.
class FillingDelegate : public ShareSheetDelegate {
public:
    bool isDirectShareInIconActionSheet() override { return false; }
    // Logs each choice and fills data only for wxsession and sms; for any other platform the
    // sheet's own text and image stay.
    void didSelectSocialPlatform(const std::string& platformName,
                                 const std::shared_ptr<ShareData>& socialData) override {
        chosen.push_back(platformName);
        if (platformName == "wxsession") {
            auto ext = std::make_shared<ShareExtConfig>();
            ext->wechatSessionData->title = "T";
            // Passed through unchanged and seen again as the third field of the shared platform
            // content.
            ext->wechatSessionData->wxMessageType = 4;
            ext->wechatSessionData->url = "https://example.org/p/1";
            socialData->title = "T";
            socialData->extConfig = ext;
        } else if (platformName == "sms") {
            socialData->setURLResource(0, "https://example.org/p/1");
            socialData->shareText = "T\nX 点击下载: https://example.org/p/1";
        }
    }
    std::vector<std::string> chosen;
};

class ShareServiceTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        SDKStandIns::resetAllForTesting();
        // Tests compare this image by pointer with what the sheet records and shares.
        image = UIImage::imageWithColor(nullptr, {2, 2});
    }
    void TearDown() override {
        SDKStandIns::resetAllForTesting();
        CarivoTestCase::TearDown();
    }

    void present(const std::shared_ptr<ShareSheetDelegate>& delegate, const std::string& text = "T") {
        // No presenting controller is passed, so the recorded sheet reports none.
        ShareService::presentShareSheet(nullptr, "APPKEY", text, image, kPlatforms, delegate);
    }

    std::shared_ptr<UIImage> image;
    TestHost host;  // a person's taps on the sheet
};

TEST_F(ShareServiceTest, AnswersURLsOfTheConfiguredPlatformsOnly) {
    auto handles = [](const std::string& text) { return ShareService::handleOpenURL(NSURL::URLWithString(text)); };
    EXPECT_FALSE(handles("wxd1://oauth?code=1")) << "nothing is configured yet";

    ShareService::setAppKey("KEY1");
    ShareService::setWXAppId("wxd1", "secret", "https://share.example.com/social");
    ShareService::setQQWithAppId("100424468", "qqkey", "https://www.example.com");
    ShareService::setSinaSSO("https://share.example.com/sina2/callback");

    // Scheme matching ignores case, as WXD1 shows; the tencent scheme carries the id given to
    // setQQWithAppId, and the sina scheme carries the key given to setAppKey.
    for (const std::string text :
         {"wxd1://oauth?code=1", "WXD1://platformId=wechat", "tencent100424468://qzapp/mqzone/0",
          "QQ05FC5B14://response_from_qq?source=qq", "sina.KEY1://response"}) {
        EXPECT_TRUE(handles(text)) << text;
    }
    // Other ids, a configured callback URL itself, another sina key and an unrelated scheme are
    // all refused.
    for (const std::string text : {"wxother://oauth", "tencent1://qzapp", "https://share.example.com/social",
                                   "sina.OTHER://response", "carivo://safepay/"}) {
        EXPECT_FALSE(handles(text)) << text;
    }
    EXPECT_FALSE(ShareService::handleOpenURL(nullptr));

    std::vector<std::string> configuration;
    // The handleOpenURL calls above are recorded too, so they are left out to compare only the
    // configuration calls, in order.
    for (const auto& call : ShareService::recordedCalls()) {
        if (call.name != "handleOpenURL") configuration.push_back(call.text());
    }
    EXPECT_EQ(configuration, (std::vector<std::string>{
                                 "setAppKey(KEY1)",
                                 "setWXAppId(wxd1, secret, https://share.example.com/social)",
                                 "setQQWithAppId(100424468, qqkey, https://www.example.com)",
                                 "setSinaSSO(https://share.example.com/sina2/callback)",
                             }));
}

TEST_F(ShareServiceTest, SheetRecordsItsContentAndReportsTheTappedPlatform) {
    auto delegate = std::make_shared<FillingDelegate>();
    present(delegate);

    ASSERT_EQ(ShareService::presentedSheets().size(), 1u);
    const auto sheet = ShareService::presentedSheets().front();
    EXPECT_FALSE(sheet.hasPresentingController);
    EXPECT_EQ(sheet.appKey, "APPKEY");
    EXPECT_EQ(sheet.shareText, "T");
    EXPECT_EQ(sheet.shareImage, image);
    EXPECT_EQ(sheet.platforms, kPlatforms);
    host.settle();
    // Top to bottom: a first text, one button per entry of kPlatforms in order, then the cancel
    // button.
    EXPECT_EQ(TestHost::screenTexts(), (std::vector<std::string>{"分享到", "新浪微博", "微信好友", "微信朋友圈", "QQ",
                                                                 "QQ空间", "邮件", "短信", "取消"}));

    host.advance(1);
    EXPECT_TRUE(ShareService::isShareSheetShown()) << "the sheet waits for a tap";
    EXPECT_TRUE(delegate->chosen.empty());
    // A platform not on the sheet cannot be chosen.
    EXPECT_FALSE(ShareService::selectPlatform("facebook"));
    ASSERT_TRUE(host.tapPresentedButton("微信好友"));
    EXPECT_FALSE(ShareService::isShareSheetShown());
    EXPECT_FALSE(UIAlertWindow::current()) << "the tap closed the sheet";
    EXPECT_FALSE(ShareService::selectPlatform("wxsession")) << "the sheet is closed";

    EXPECT_EQ(delegate->chosen, std::vector<std::string>{"wxsession"});
    ASSERT_EQ(ShareService::sharedContents().size(), 1u);
    const auto shared = ShareService::sharedContents().front();
    EXPECT_EQ(shared.platformName, "wxsession");
    EXPECT_EQ(shared.title, "T");
    EXPECT_EQ(shared.shareImage, image);
    // Built from the delegate's wechatSessionData: its title, its URL and message type 4.
    EXPECT_EQ(shared.platformContent, (ShareService::PlatformContent{"T", "https://example.org/p/1", 4}));
}

TEST_F(ShareServiceTest, AnotherSheetStartsFromItsOwnContentAndCancelSharesNothing) {
    auto delegate = std::make_shared<FillingDelegate>();
    present(delegate, "first");
    ASSERT_TRUE(host.tapPresentedButton("短信"));
    const auto sms = ShareService::sharedContents().back();
    EXPECT_EQ(sms.shareText, "T\nX 点击下载: https://example.org/p/1");
    EXPECT_EQ(sms.urlResource, (ShareURLResource{0, "https://example.org/p/1"}));
    // The sms share has no platform content, only the text and URL resource the delegate set.
    EXPECT_FALSE(sms.platformContent);

    present(delegate, "second");
    ASSERT_TRUE(host.tapPresentedButton("邮件"));  // the delegate sets nothing for e-mail
    const auto email = ShareService::sharedContents().back();
    // The next sheet shares its own text and image, so nothing set during the sms share carries
    // over.
    EXPECT_EQ(email.shareText, "second");
    EXPECT_EQ(email.shareImage, image);
    EXPECT_FALSE(email.urlResource) << "nothing of the earlier text-message share is left";

    present(delegate, "third");
    present(delegate, "fourth");
    EXPECT_EQ(UIAlertWindow::presentedPanels().size(), 1u) << "the fourth sheet replaced the third";
    ASSERT_TRUE(host.tapPresentedButton("取消"));
    EXPECT_FALSE(ShareService::isShareSheetShown());
    EXPECT_FALSE(UIAlertWindow::current());
    EXPECT_FALSE(ShareService::selectPlatform("qq"));
    // Advancing time after a cancel checks that nothing is shared later.
    host.advance(0.1);
    EXPECT_EQ(ShareService::sharedContents().size(), 2u) << "a cancelled sheet shares nothing";
    EXPECT_EQ(delegate->chosen, (std::vector<std::string>{"sms", "email"}));
}

TEST_F(ShareServiceTest, SheetWhoseDelegateIsGoneStillSharesWhatItWasGiven) {
    present(std::make_shared<FillingDelegate>());  // nobody keeps the delegate
    // The delegate made for this sheet is released before any tap, yet the tap still shares the
    // sheet's text, with platform content present but empty.
    ASSERT_TRUE(host.tapPresentedButton("QQ"));
    ASSERT_EQ(ShareService::sharedContents().size(), 1u);
    const auto qq = ShareService::sharedContents().front();
    EXPECT_EQ(qq.shareText, "T");
    EXPECT_EQ(qq.platformContent, (ShareService::PlatformContent{"", "", 0}));
}

TEST_F(ShareServiceTest, LoginCompletesOnTheMainQueueAndStoresTheAccount) {
    std::vector<ShareService::LoginResponse> responses;
    auto collect = [&](const ShareService::LoginResponse& response) { responses.push_back(response); };

    // qq is set to succeed with a fixed account and sina to be cancelled; wxsession keeps the
    // default, and facebook gets no result set here.
    ShareService::setLoginResult(
        "qq", {ShareService::kResponseSuccess, ShareAccount{"open-1", std::nullopt, "https://q/1.png", "tok"}});
    ShareService::setLoginResult("sina", {ShareService::kResponseCancelled, {}});
    ShareService::loginWithPlatform("qq", nullptr, collect);
    ShareService::loginWithPlatform("sina", nullptr, collect);
    ShareService::loginWithPlatform("wxsession", nullptr, collect);
    ShareService::loginWithPlatform("facebook", nullptr, collect);
    // No completion runs inside loginWithPlatform; each waits for the main run loop.
    EXPECT_TRUE(responses.empty());
    NSRunLoop::main().advance(0.1);

    // All four answers arrive in call order once the run loop has advanced 0.1 seconds.
    ASSERT_EQ(responses.size(), 4u);
    EXPECT_EQ(responses[0].responseCode, 200);
    EXPECT_EQ(responses[0].platformName, "qq");
    EXPECT_EQ(ShareService::accountForPlatform("qq"), (ShareAccount{"open-1", std::nullopt, "https://q/1.png", "tok"}));
    EXPECT_EQ(responses[1].responseCode, ShareService::kResponseCancelled);
    // A cancelled login stores no account.
    EXPECT_FALSE(ShareService::accountForPlatform("sina"));
    EXPECT_EQ(responses[2].responseCode, 200) << "by default a platform authorises a demo account";
    auto wechat = ShareService::accountForPlatform("wxsession");
    ASSERT_TRUE(wechat);
    EXPECT_TRUE(wechat->usid && !wechat->usid->empty());
    EXPECT_TRUE(wechat->accessToken && !wechat->accessToken->empty());
    // facebook does not succeed and leaves no account behind.
    EXPECT_NE(responses[3].responseCode, 200);
    EXPECT_FALSE(ShareService::accountForPlatform("facebook"));
}

}  // namespace
