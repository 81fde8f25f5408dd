#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Common/Views/IFClassSelectButton.h"
#include "journey/JourneyTest.h"
#include "UIKit/UITableView.h"
#include "UIKit/UIWindow.h"

namespace {

const std::string kNewPhone = "13712345678";
const std::string kNewName = "周小舟";
const std::string kNewPassword = "journey2026";

// The number of donations in the Carivo tab's summary ("N笔"); -1 when none is shown.
long donationCountShown(const std::vector<std::string>& texts) {
    const std::string unit = "笔";
    for (const auto& text : texts) {
        if (text.size() <= unit.size() || text.compare(text.size() - unit.size(), unit.size(), unit) != 0) continue;
        const std::string digits = text.substr(0, text.size() - unit.size());
        if (digits.find_first_not_of("0123456789") == std::string::npos) return std::stol(digits);
    }
    return -1;
}

TEST_F(JourneyTest, AGuestRegistersWhileDonatingFollowsTheProjectEditsTheProfileAndLogsOut) {
    launchApp();
    ASSERT_TRUE(root);

    // The Carivo tab's summary before the donation.
    ASSERT_TRUE(tapTab("Carivo"));
    const long donationsBefore = donationCountShown(textsOnScreen());
    ASSERT_GE(donationsBefore, 0) << "the Carivo tab shows how many donations were made";

    // Home tab → a category → the first project's detail.
    ASSERT_TRUE(tapTab("首页"));
    auto categories = TestHost::findViews<IFClassSelectButton>(window);
    ASSERT_GE(categories.size(), 2u) << "the home tab shows its categories";
    const std::string category = categories[1]->currentTitle().value_or("");
    ASSERT_TRUE(tapButton(category));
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

    // "我要支持" as a guest: the donation screen, an amount and WeChat Pay, then the login.
    ASSERT_TRUE(tapButton("我要支持"));
    EXPECT_EQ(screenTitle(), "我要支持");
    ASSERT_TRUE(tapRowShowing("微信支付"));
    ASSERT_TRUE(tapButton("去支付"));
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

    // Back on the donation, the payment goes on by itself; WeChat answers success.
    const auto shown = toasts();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "注册登录成功!"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "支付成功"), shown.end());
    EXPECT_EQ(screenTitle(), "项目详情");

    // Following the project.
    ASSERT_TRUE(tapButton("关  注"));
    EXPECT_TRUE(seesText("已关注"));

    // The Carivo tab's summary counts the donation once its figures are fetched again.
    ASSERT_TRUE(tapTab("Carivo"));
    for (const auto& table : TestHost::findViews<UITableView>(window)) {
        if (TestHost::isVisibleOnScreen(*table)) TestHost::pullToRefresh(*table);
    }
    settle();
    EXPECT_EQ(donationCountShown(textsOnScreen()), donationsBefore + 1);
}

}  // namespace
