/*
 * Checks how ShareManager presents the share sheet and fills in what each platform shares.
 * ShareService records each presented sheet and each shared content for the tests, and the
 * TestHost taps a platform's button on the sheet. presentShareViewInViewController stores the
 * title, text, image and address on the shared manager and shows the sheet. The platform chosen
 * afterwards builds its content from what was stored last. startDownloadShareImage fetches
 * pictures into the image cache ahead of a share.
 */
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/AppConst.h"
#include "Common/ApplicationPaths.h"
#include "Common/ShareManager.h"
#include "SDK/ShareService.h"
#include "SDK/ShareSheetView.h"
#include "Testing/TestHost.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIViewController.h"
#include "support/AppTestCase.h"

namespace {

using PlatformContent = ShareService::PlatformContent;

const std::string kTitle = "水窖项目";
const std::string kText = "为山区孩子送去干净的水";
const std::string kURL = "https://carivo.example/project/42";

class ShareManagerTest : public AppTestCase {
protected:
    void SetUp() override {
        AppTestCase::SetUp();
        // Cleared before and after each test so the recorded sheets and contents are its own.
        ShareService::resetForTesting();
        controller = std::make_shared<UIViewController>();
        image = UIImage::imageWithColor(UIColor::redColor(), {20, 20});
    }
    void TearDown() override {
        ShareService::resetForTesting();
        AppTestCase::TearDown();
    }

    // Presents the content and plays the person's choice of a platform; what would have been sent.
    ShareService::SharedContent shareTo(const std::string& platform, const std::string& title = kTitle,
                                        const std::string& text = kText, const std::string& url = kURL) {
        manager->presentShareViewInViewController(controller, title, text, image, url);
        // Taps the button labelled with the platform's display name; the tap is what records a
        // share.
        EXPECT_TRUE(host.tapPresentedButton(ShareSheetView::displayName(platform)));
        auto shared = ShareService::sharedContents();
        // An empty SharedContent stands for no share at all, so the field checks fail instead of
        // reading past the end.
        return shared.empty() ? ShareService::SharedContent{} : shared.back();
    }

    // defaultManager gives one shared manager, as the first test checks.
    std::shared_ptr<ShareManager> manager = ShareManager::defaultManager();
    std::shared_ptr<UIViewController> controller;
    std::shared_ptr<UIImage> image;
    TestHost host;  // a person's taps on the sheet
};

TEST_F(ShareManagerTest, PresentsTheSheetWithTheTitleAsTextAndTheSevenPlatformsInOrder) {
    EXPECT_EQ(ShareManager::defaultManager(), manager);
    manager->presentShareViewInViewController(controller, kTitle, kText, image, kURL);
    ASSERT_TRUE(ShareService::isShareSheetShown());
    auto sheets = ShareService::presentedSheets();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_TRUE(sheets[0].hasPresentingController);
    EXPECT_EQ(sheets[0].appKey, AppConst::serviceAppKey());
    // The sheet carries the title, not the text.
    EXPECT_EQ(sheets[0].shareText, kTitle);
    EXPECT_EQ(sheets[0].shareImage, image);
    EXPECT_EQ(sheets[0].platforms,
              (std::vector<std::string>{"sina", "wxsession", "wxtimeline", "qq", "qzone", "email", "sms"}));
    EXPECT_EQ(manager->shareTitle, kTitle);
    EXPECT_EQ(manager->shareText, kText);
    EXPECT_EQ(manager->shareImage, image);
    EXPECT_EQ(manager->shareURL, kURL);
    // A share chosen from the sheet is not a direct share.
    EXPECT_FALSE(manager->isDirectShareInIconActionSheet());
}

TEST_F(ShareManagerTest, EachPlatformGetsItsOwnShareData) {
    struct Case {
        std::string platform;
        std::string shareText;
        std::string title;
        std::optional<ShareURLResource> urlResource;
        std::optional<PlatformContent> platformContent;
    };
    // The title, a newline, the text, then " 点击下载: " and the address.
    const std::string textLink = kTitle + "\n" + kText + " 点击下载: " + kURL;
    // wxsession and wxtimeline get the text, the title and platform content with the title,
    // address and 4. qq and qzone get the same content with 0 and no top-level title. sina and sms
    // get the text link and a URL resource. email gets only the title.
    const std::vector<Case> cases = {
        {"wxsession", kText, kTitle, std::nullopt, PlatformContent{kTitle, kURL, 4}},
        {"wxtimeline", kText, kTitle, std::nullopt, PlatformContent{kTitle, kURL, 4}},
        {"qq", kText, "", std::nullopt, PlatformContent{kTitle, kURL, 0}},
        {"qzone", kText, "", std::nullopt, PlatformContent{kTitle, kURL, 0}},
        {"sina", textLink, "", ShareURLResource{0, kURL}, std::nullopt},
        {"sms", textLink, "", ShareURLResource{0, kURL}, std::nullopt},
        {"email", kTitle, "", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform);
        auto shared = shareTo(c.platform);
        EXPECT_EQ(shared.platformName, c.platform);
        EXPECT_FALSE(shared.directShare);
        EXPECT_EQ(shared.shareText, c.shareText);
        EXPECT_EQ(shared.shareImage, image);
        EXPECT_EQ(shared.title, c.title);
        EXPECT_EQ(shared.urlResource, c.urlResource);
        // When no platform content is expected, either none or one without an address passes.
        if (c.platformContent)
            EXPECT_EQ(shared.platformContent, c.platformContent);
        else
            EXPECT_TRUE(!shared.platformContent || shared.platformContent->url.empty());
    }
}

TEST_F(ShareManagerTest, EmptyTextStillSharesAndAWeChatShareCarriesItEmpty) {
    // Empty text still presents the sheet, and the wxsession content keeps its title and address.
    auto shared = shareTo("wxsession", kTitle, "");
    EXPECT_EQ(ShareService::presentedSheets().size(), 1u);
    EXPECT_EQ(shared.shareText, "");
    EXPECT_EQ(shared.platformContent, (PlatformContent{kTitle, kURL, 4}));
}

TEST_F(ShareManagerTest, ThePlatformChosenAfterTwoPresentsUsesTheSecondContent) {
    // The second call replaces everything the first stored. The share made afterwards uses the
    // second title, text, image and address, in the text-link form.
    manager->presentShareViewInViewController(controller, "first", "first text", nullptr, "https://a.example/1");
    manager->presentShareViewInViewController(controller, "second", "second text", image, "https://a.example/2");
    ASSERT_TRUE(host.tapPresentedButton("短信"));
    auto shared = ShareService::sharedContents();
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].shareText, "second\nsecond text 点击下载: https://a.example/2");
    EXPECT_EQ(shared[0].shareImage, image);
}

TEST_F(ShareManagerTest, PrefetchStoresOnlyPicturesOfWebAddressesInTheImageCache) {
    const std::string picture = server->baseURL() + "/images/project-1001.png";
    // Served as HTML under a .png name, so the address looks like a picture but the answer is not
    // one.
    ScriptedAnswer html = ScriptedAnswer::withBody("<html><body>no picture</body></html>");
    html.contentType = "text/html";
    server->script("/images/page.png", html);
    const std::string page = server->baseURL() + "/images/page.png";

    // The empty address and the file address are never fetched, as the count of two server
    // requests below shows.
    manager->startDownloadShareImage("");
    manager->startDownloadShareImage("file://" + testHome() + "/x.png");
    manager->startDownloadShareImage(page);
    manager->startDownloadShareImage(picture);
    ASSERT_TRUE(waitFor([&] { return ApplicationPaths::imageCacheExists(picture); }));
    // The picture's cache entry can appear before the page's fetch ends. The test therefore waits
    // for all background work before checking that the page was not stored.
    ASSERT_TRUE(waitForBackgroundWork());
    EXPECT_FALSE(ApplicationPaths::imageCacheExists(page));
    EXPECT_EQ(server->requests().size(), 2u);
}

}  // namespace
