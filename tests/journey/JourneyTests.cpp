#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "Common/Views/IFClassSelectButton.h"
#include "UIKit/UIImage.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UITableView.h"
#include "UIKit/UITextField.h"
#include "UIKit/UIWindow.h"
#include "journey/JourneyTestCase.h"

namespace {

// A picture of 300 × 200: blue with red bands at both sides.
std::shared_ptr<UIImage> bandedPicture() {
    std::vector<uint32_t> pixels(300 * 200);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x)
            pixels[static_cast<size_t>(y) * 300 + x] = (x < 50 || x >= 250) ? 0xFFFF0000 : 0xFF0000FF;
    }
    return std::make_shared<UIImage>(300, 200, std::move(pixels));
}

const std::string kNewPhone = "13712345678";
const std::string kNewName = "周小舟";
const std::string kNewPassword = "journey2026";
const std::string kNewNickname = "舟舟";
const std::string kAmount = "66";

// The count of a "<n>笔" text on screen.
std::optional<long long> countIn(const std::vector<std::string>& texts) {
    const std::string unit = "笔";
    for (const auto& text : texts) {
        if (text.size() <= unit.size() || text.compare(text.size() - unit.size(), unit.size(), unit) != 0) continue;
        const std::string digits = text.substr(0, text.size() - unit.size());
        if (digits.find_first_not_of("0123456789") == std::string::npos) return std::stoll(digits);
    }
    return std::nullopt;
}

class JourneyTest : public JourneyTestCase {};

TEST_F(JourneyTest, AGuestRegistersWhileDonatingFollowsTheProjectEditsTheProfileAndLogsOut) {
    launchApp();
    ASSERT_TRUE(root);

    // The Carivo tab's summary before: the number of donations the platform counts ("<n>笔").
    ASSERT_TRUE(tapTab("Carivo"));
    const auto donationsBefore = countIn(textsOnScreen());
    ASSERT_TRUE(donationsBefore) << "the Carivo tab shows the number of donations";

    // Home tab → a category → the first project's detail.
    ASSERT_TRUE(tapTab("首页"));
    auto categories = TestHost::findViews<IFClassSelectButton>(window);
    ASSERT_GE(categories.size(), 2u) << "the home tab shows its categories";
    auto titleOf = [](const std::shared_ptr<IFClassSelectButton>& button) {
        return button->textLabel1() ? button->textLabel1()->text() : std::string();
    };
    const std::string category = titleOf(categories[1]);
    ASSERT_FALSE(category.empty());
    ASSERT_TRUE(host->tap(categories[1]));
    settle();
    auto projectsOfCategory = TestHost::findViews<UITableView>(window);
    std::string project;
    for (const auto& table : projectsOfCategory) {
        if (!TestHost::isVisibleOnScreen(*table) || table->visibleCells().empty()) continue;
        auto texts = TestHost::visibleTexts(table->visibleCells().front());
        if (!texts.empty()) project = texts.front();
        break;
    }
    ASSERT_FALSE(project.empty()) << "the category page lists projects";
    ASSERT_TRUE(tapRowShowing(project));
    EXPECT_EQ(screenTitle(), "项目详情");
    EXPECT_TRUE(seesText(project));

    // "我要支持" as a guest leads to the login.
    ASSERT_TRUE(tapButton("我要支持"));
    EXPECT_EQ(screenTitle(), "登录");

    // Registration of a new number: phone, the code of the platform's SMS ("123456"), name and password.
    ASSERT_TRUE(tapRightBarButton("注册"));
    EXPECT_EQ(screenTitle(), "注册新用户");
    ASSERT_TRUE(typeInto("手机号", kNewPhone));
    ASSERT_TRUE(tapButton("下一步"));
    EXPECT_EQ(screenTitle(), "使用手机号注册");
    ASSERT_TRUE(typeInto("验证码", "123456"));
    ASSERT_TRUE(tapButton("下一步"));
    EXPECT_EQ(screenTitle(), "设置账号信息");
    ASSERT_TRUE(typeInto("姓名", kNewName));
    ASSERT_TRUE(typeInto("请设置您的登录密码", kNewPassword));
    ASSERT_TRUE(tapButton("立即注册"));

    // Back on the donation screen: an amount typed, WeChat chosen, paid; the app returns to the project.
    EXPECT_EQ(lastToast(), "注册登录成功!");
    EXPECT_EQ(screenTitle(), "我要支持");
    auto amount = firstField();
    ASSERT_TRUE(amount);
    amount->becomeFirstResponder();
    amount->clearFromUser();
    ASSERT_TRUE(host->typeText(amount, kAmount));
    amount->resignFirstResponder();
    EXPECT_TRUE(seesText(kAmount + "元"));
    ASSERT_TRUE(tapRowShowing("微信支付"));
    ASSERT_TRUE(tapButton("去支付"));
    ASSERT_TRUE(waitForToast("支付成功"));
    EXPECT_EQ(screenTitle(), "项目详情");

    // Following the project.
    ASSERT_TRUE(tapButton("关  注"));
    EXPECT_TRUE(seesText("已关注"));

    // "我的" shows the new user; the followed and the supported projects list the project.
    ASSERT_TRUE(tapTab("我的"));
    EXPECT_TRUE(seesText(kNewName));
    EXPECT_FALSE(seesText("登录/注册"));
    ASSERT_TRUE(tapRowShowing("我的关注"));
    EXPECT_EQ(screenTitle(), "我关注的项目");
    EXPECT_TRUE(seesText(project));
    goBack();
    ASSERT_TRUE(tapRowShowing("我支持过的项目"));
    EXPECT_EQ(screenTitle(), "我支持过的项目");
    EXPECT_TRUE(seesText(project));
    EXPECT_TRUE(seesText("已捐金额" + kAmount + "元"));
    goBack();

    // The Carivo tab, pulled to refresh, counts the donation.
    ASSERT_TRUE(tapTab("Carivo"));
    pullToRefresh();
    EXPECT_EQ(countIn(textsOnScreen()), *donationsBefore + 1);

    // Profile: a new nickname and a new avatar; the tab shows both.
    ASSERT_TRUE(tapTab("我的"));
    const auto faceBefore = userFace();
    ASSERT_TRUE(tapRowShowing(kNewName));
    EXPECT_EQ(screenTitle(), "个人信息");
    ASSERT_TRUE(tapRowShowing("昵称"));
    EXPECT_EQ(screenTitle(), "修改昵称");
    auto nickname = field("昵称");
    ASSERT_TRUE(nickname);
    nickname->becomeFirstResponder();
    nickname->clearFromUser();
    ASSERT_TRUE(host->typeText(nickname, kNewNickname));
    ASSERT_TRUE(tapRightBarButton("完成"));
    EXPECT_EQ(screenTitle(), "个人信息");
    EXPECT_TRUE(seesText(kNewNickname));
    ASSERT_TRUE(tapRowShowing("头像"));
    ASSERT_TRUE(chooseInSheet("从手机相册选择"));
    ASSERT_TRUE(pickPicture(bandedPicture()));
    EXPECT_EQ(lastToast(), "修改头像成功");
    goBack();
    EXPECT_TRUE(seesText(kNewNickname));
    EXPECT_FALSE(seesText(kNewName));
    ASSERT_TRUE(userFace());
    EXPECT_NE(userFace(), faceBefore);
    EXPECT_NE(userFace(), UIImage::imageNamed("face.png"));

    // Settings: log out; the tab shows the login row.
    ASSERT_TRUE(tapRowShowing("设置"));
    EXPECT_EQ(screenTitle(), "设置");
    ASSERT_TRUE(tapRowShowing("退出登录"));
    ASSERT_TRUE(chooseInSheet("确定"));
    if (screenTitle() == "设置") goBack();
    EXPECT_TRUE(seesText("登录/注册"));
    EXPECT_FALSE(seesText(kNewNickname));

    // Started again on the same home folder, with the platform gone: logged out, the stored first page.
    auto homeCategories = [&] {
        tapTab("首页");
        while (currentNavigation() && currentNavigation()->viewControllers().size() > 1) goBack();
        std::vector<std::string> titles;
        for (const auto& button : TestHost::findViews<IFClassSelectButton>(window)) titles.push_back(titleOf(button));
        return titles;
    };
    const auto categoriesBefore = homeCategories();
    ASSERT_FALSE(categoriesBefore.empty());
    platform.stop();
    launchApp();
    ASSERT_TRUE(root);
    EXPECT_EQ(homeCategories(), categoriesBefore);
    bool listsProjects = false;
    for (const auto& table : TestHost::findViews<UITableView>(window))
        listsProjects = listsProjects || (TestHost::isVisibleOnScreen(*table) && !table->visibleCells().empty());
    EXPECT_TRUE(listsProjects) << "the stored first page lists its projects";
    ASSERT_TRUE(tapTab("我的"));
    EXPECT_TRUE(seesText("登录/注册"));
    EXPECT_FALSE(seesText(kNewNickname));
}

}  // namespace
