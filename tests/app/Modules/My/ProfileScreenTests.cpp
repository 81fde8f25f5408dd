/*
 * Tests the profile screen: its four rows, the gender sheet, the birthday overlay, how server
 * answers and a failing disk decide what is stored and shown, rebuilds on notifications, and
 * answers that arrive after the screen is gone. Each change goes to app/updateMyInfo with
 * accessToken, deviceId and one field. The new value is written to UserManager and the row only
 * after the platform confirms it. The final tests check the UpdateMyInfoRequest forms and how
 * UpdateMyInfoResponse reads success and data.
 */
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Common/AppNotifications.h"
#include "Common/CommonParamManager.h"
#include "Common/Request/UpdateMyInfoRequest.h"
#include "Common/Request/UpdateMyInfoResponse.h"
#include "Common/UserManager.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/XPImageView.h"
#include "Foundation/NSDate.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSUserDefaults.h"
#include "Modules/My/ChangeUserFaceCell.h"
#include "Modules/My/DateView.h"
#include "Modules/My/UserNickNameModifyViewController.h"
#include "Testing/TestHost.h"
#include "UIKit/UIActionSheet.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIDatePicker.h"
#include "UIKit/UIImage.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINavigationItem.h"
#include "app/Modules/My/ProfileTestCase.h"

namespace {

// Dates go in and out as yyyy-MM-dd, the form the screen shows and sends.
std::string dayText(NSDate date) { return NSDateFormatter("yyyy-MM-dd").stringFromDate(date); }
NSDate day(const std::string& text) { return *NSDateFormatter("yyyy-MM-dd").dateFromString(text); }

class ProfileScreenTest : public ProfileTestCase {
protected:
    // Button indexes follow the sheet's titles: 0 is "男" and 1 is "女".
    void chooseGender(int64_t button) {
        tapRow(UserInfoUpdateViewController::GenderRow);
        auto sheet = UIActionSheet::topSheet();
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(host->tapPresentedButton(sheet->buttonTitleAtIndex(button)));
    }
    std::shared_ptr<DateView> openDateView() {
        tapRow(UserInfoUpdateViewController::BrithdayRow);
        return profile->dateChangeView();
    }
    // Returns an empty JSON when nothing was sent to the endpoint.
    JSON lastBodyTo(const std::string& endpoint) const {
        auto received = server->requestsTo(endpoint);
        if (received.empty()) return JSON();
        return *NSJSONSerialization::JSONObjectWithData(received.back().body);
    }
};

TEST_F(ProfileScreenTest, ShowsTheStoredProfileInFourRows) {
    signIn("女", "1990-05-20");
    openProfile();
    EXPECT_EQ(profile->title(), "个人信息");
    auto table = profile->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 4);
    // The avatar row is 80 points high and the other three rows 44.
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)).size.height, 80);
    for (int64_t row = 1; row < 4; ++row)
        EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)).size.height, 44);
    EXPECT_EQ(rowValue(1), "爱心用户");
    EXPECT_EQ(rowValue(2), "女");
    EXPECT_EQ(rowValue(3), "1990-05-20");
    auto face =
        std::dynamic_pointer_cast<ChangeUserFaceCell>(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(face);
    EXPECT_EQ(face->textL()->text(), "头像");
    // No picture address: the placeholder.
    EXPECT_EQ(face->faceV()->image(), UIImage::imageNamed("face.png"));
    const CGRect faceFrame = face->faceV()->frame();
    EXPECT_DOUBLE_EQ(faceFrame.size.width, 60);
    // 60 wide, centred at y 40, half the 80-point row height, and 30 points from the content
    // view's right edge.
    EXPECT_DOUBLE_EQ(CGRectGetMidY(faceFrame), 40);
    EXPECT_DOUBLE_EQ(face->contentView()->bounds().size.width - CGRectGetMaxX(faceFrame), 30);
    auto texts = TestHost::visibleTexts(table);
    std::sort(texts.begin(), texts.end());
    std::vector<std::string> expected{"头像", "昵称", "爱心用户", "性别", "女", "生日", "1990-05-20"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(texts, expected);
}

TEST_F(ProfileScreenTest, StoredTextsAreShownAsTheyAre) {
    // Stored texts are shown without mapping, so an empty gender and the "请选择" birthday appear as
    // they are.
    signIn("", "请选择");
    openProfile();
    EXPECT_EQ(rowValue(2), "");
    EXPECT_EQ(rowValue(3), "请选择");
}

TEST_F(ProfileScreenTest, GenderSheetSendsTheValueAndStoresTheConfirmedText) {
    signIn("男");
    openProfile();
    struct Case {
        int64_t button;
        const char* sent;
        const char* stored;
        int serverGender;
    };
    // Button 1 sends "0", stores "女" and sets the server's gender to 0; button 0 sends "1" and
    // stores "男".
    for (const Case& c : {Case{1, "0", "女", 0}, Case{0, "1", "男", 1}}) {
        const size_t before = toasts().size();
        chooseGender(c.button);
        EXPECT_EQ(profile->genderActionSheet()->title(), "请选择");
        EXPECT_EQ(profile->genderActionSheet()->buttonTitles(), (std::vector<std::string>{"男", "女"}));
        EXPECT_EQ(waitForToastAfter(before), "修改成功");
        const JSON body = lastBodyTo("app/updateMyInfo");
        EXPECT_EQ(body, (JSON{{"accessToken", accessToken},
                              {"deviceId", CommonParamManager::defaultManager()->deviceId()},
                              {"gender", c.sent}}));
        EXPECT_EQ(UserManager::defaultManager()->gender(), c.stored);
        EXPECT_EQ(rowValue(2), c.stored);
        EXPECT_EQ(demoUser().gender, c.serverGender);
    }
    // Only the gender row was reloaded, once per change.
    const auto& reloads = profile->tableView()->recordedRowReloads();
    ASSERT_EQ(reloads.size(), 2u);
    for (const auto& reload : reloads) {
        EXPECT_EQ(reload.indexPaths, std::vector<NSIndexPath>{NSIndexPath::indexPathForRow(2, 0)});
        // Each reload targets only row 2 of section 0, without animation.
        EXPECT_EQ(reload.animation, UITableViewRowAnimation::None);
    }
}

TEST_F(ProfileScreenTest, UnconfirmedGenderIsNeitherStoredNorShown) {
    signIn("男");
    openProfile();
    // A success false answer shows no toast and stores nothing.
    server->script("app/updateMyInfo", ScriptedAnswer::withBody(R"({"success": false, "error": "ERROR_X"})"));
    chooseGender(1);
    ASSERT_TRUE(waitForAnswers());
    EXPECT_TRUE(toasts().empty());

    server->script("app/updateMyInfo", ScriptedAnswer::dropped());
    chooseGender(1);
    // A dropped connection is the case that reports "修改失败".
    EXPECT_EQ(waitForToastAfter(0), "修改失败");

    // A later rebuild of the table still shows the confirmed value.
    NSNotificationCenter::defaultCenter().postNotificationName(AppNotifications::userNickNameChangeNotification());
    host->settle();
    EXPECT_EQ(UserManager::defaultManager()->gender(), "男");
    EXPECT_EQ(rowValue(2), "男");
}

TEST_F(ProfileScreenTest, BirthdayOverlayStartsAtTheStoredDayWithinItsLimits) {
    // Fixes now at 10:00 on 2020-06-15 (36000 seconds past the day's start), so the picker's
    // maximum and its today fallback are predictable.
    NSDate::setNowForTesting(day("2020-06-15").dateByAddingTimeInterval(3600 * 10));
    signIn("男", "1990-05-20");
    openProfile();
    auto dateView = openDateView();
    ASSERT_TRUE(dateView);
    // Opening the overlay copies the stored birthday to the "setDate" default.
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("setDate"), "1990-05-20");
    EXPECT_EQ(dateView->superview(), profile->view());
    EXPECT_EQ(dateView->frame(), profile->view()->frame());
    auto picker = dateView->datePicker();
    EXPECT_EQ(dayText(picker->date()), "1990-05-20");
    // The wheel is limited from 1970-01-01 up to now.
    EXPECT_EQ(picker->minimumDate(), day("1970-01-01"));
    EXPECT_EQ(picker->maximumDate(), NSDate::now());
    EXPECT_EQ(picker->locale(), "zh_CN");
    EXPECT_EQ(picker->datePickerMode(), UIDatePickerMode::Date);

    // "请选择" means no day is known: today.
    dateView->tapBack();
    NSUserDefaults::standardUserDefaults().setString("请选择", "setDate");
    UserManager::defaultManager()->setBrithday("请选择");
    ProfileTestCase::openProfile();
    auto second = openDateView();
    ASSERT_TRUE(second);
    EXPECT_EQ(dayText(second->datePicker()->date()), "2020-06-15");
    // Restores the real clock for later tests.
    NSDate::setNowForTesting(std::nullopt);
}

TEST_F(ProfileScreenTest, FinishedBirthdayIsSentStoredAndTheOverlayHides) {
    signIn("男", "1990-05-20");
    // Holds server answers so the overlay can be seen while the request is pending.
    auto answer = holdAnswers("app/updateMyInfo");
    openProfile();
    auto dateView = openDateView();
    ASSERT_TRUE(dateView);
    dateView->datePicker()->selectDateFromUser(day("2001-02-03"));
    const size_t before = toasts().size();
    ASSERT_TRUE(host->tap(dateView->doneBtn()));
    // "setDate" is written as soon as Done is tapped, before any answer.
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("setDate"), "2001-02-03");
    EXPECT_FALSE(dateView->isHidden());  // until the answer comes
    answer->open();
    EXPECT_EQ(waitForToastAfter(before), "修改成功");
    EXPECT_TRUE(dateView->isHidden());
    EXPECT_EQ(lastBodyTo("app/updateMyInfo"), (JSON{{"accessToken", accessToken},
                                                    {"deviceId", CommonParamManager::defaultManager()->deviceId()},
                                                    {"birthday", "2001-02-03"}}));
    EXPECT_EQ(UserManager::defaultManager()->brithday(), "2001-02-03");
    EXPECT_EQ(rowValue(3), "2001-02-03");
    EXPECT_EQ(demoUser().birthday, "2001-02-03");

    // A second tap shows the same overlay again and leaves "setDate" alone.
    NSUserDefaults::standardUserDefaults().setString("1999-09-09", "setDate");
    // The same DateView object is reused, only shown again.
    EXPECT_EQ(openDateView(), dateView);
    EXPECT_FALSE(dateView->isHidden());
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("setDate"), "1999-09-09");
}

TEST_F(ProfileScreenTest, RefusedBirthdayHidesTheOverlayAndKeepsTheStoredDay) {
    signIn("男", "1990-05-20");
    openProfile();
    struct Case {
        ScriptedAnswer answer;
        std::vector<std::string> toasts;
    };
    // success false and a non-boolean success hide the overlay silently; only the 502 HTML answer
    // reports "修改失败".
    const std::vector<Case> cases = {
        {ScriptedAnswer::withBody(R"({"success": false, "error": "ERROR_X"})"), {}},
        {ScriptedAnswer::withBody(R"({"success": "yes"})"), {}},
        {ScriptedAnswer::withBody("<html>busy</html>", 502), {"修改失败"}},
    };
    for (const auto& c : cases) {
        server->script("app/updateMyInfo", c.answer);
        auto dateView = openDateView();
        ASSERT_TRUE(dateView);
        dateView->datePicker()->selectDateFromUser(day("2001-02-03"));
        const size_t sent = server->requestsTo("app/updateMyInfo").size();
        dateView->doneClick();
        ASSERT_TRUE(waitFor([&] { return dateView->isHidden(); }));
        // Every case still sends exactly one request.
        EXPECT_EQ(server->requestsTo("app/updateMyInfo").size(), sent + 1);
    }
    EXPECT_EQ(toasts(), (std::vector<std::string>{"修改失败"}));
    EXPECT_EQ(UserManager::defaultManager()->brithday(), "1990-05-20");
    EXPECT_EQ(rowValue(3), "1990-05-20");
}

// The platform took the change and the disk did not: no "修改成功", the person hears what was not saved, and
// the row shows the value the next start shows. The platform keeps what it was told.
TEST_F(ProfileScreenTest, AChangeTheDiskDoesNotTakeIsToldAndTheRowShowsTheKeptValue) {
    signIn("男", "1990-05-20");
    const std::string keptName = UserManager::defaultManager()->name();
    openProfile();
    struct Case {
        const char* told;
        int64_t row;
        std::string kept;
        std::function<void()> change;
        std::function<bool(const DemoUser&)> platformTook;
    };
    const Case cases[] = {
        {"性别未能保存", UserInfoUpdateViewController::GenderRow, "男", [&] { chooseGender(1); },
         [](const DemoUser& user) { return user.gender == 0; }},
        {"生日未能保存", UserInfoUpdateViewController::BrithdayRow, "1990-05-20",
         [&] {
             auto dateView = openDateView();
             ASSERT_TRUE(dateView);
             dateView->datePicker()->selectDateFromUser(day("2001-02-03"));
             ASSERT_TRUE(host->tap(dateView->doneBtn()));
         },
         [](const DemoUser& user) { return user.birthday == "2001-02-03"; }},
        {"昵称未能保存", UserInfoUpdateViewController::NicknameRow, keptName,
         [&] {
             tapRow(UserInfoUpdateViewController::NicknameRow);
             auto editor = std::dynamic_pointer_cast<UserNickNameModifyViewController>(navigation->topViewController());
             ASSERT_TRUE(editor);
             editor->nickNameTf()->setText("小明");
             editor->navigationItem()->rightBarButtonItem()->performAction();
             ASSERT_TRUE(waitFor([&] { return navigation->topViewController() == profile; }));
         },
         [](const DemoUser& user) { return user.name == "小明"; }},
    };
    // Every write to the defaults storage fails, so nothing can reach the disk.
    NSUserDefaults::setStorageForTesting({[](const std::string&, const std::string&, mode_t) { return false; }, {}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        const size_t before = toasts().size();
        c.change();
        EXPECT_EQ(waitForToastAfter(before), c.told);
        host->settle();
        // The one new toast is the "未能保存" message; no "修改成功" also appears.
        EXPECT_EQ(toasts().size(), before + 1) << "nothing shown as saved";
        EXPECT_EQ(rowValue(c.row), c.kept);
        // The platform still applied the change that the disk refused.
        EXPECT_TRUE(c.platformTook(demoUser()));
    }
    EXPECT_TRUE(profile->dateChangeView()->isHidden());
    // An unsaved nickname posts no nickname notification.
    EXPECT_EQ(nicknameNotifications, 0);
    NSUserDefaults::setStorageForTesting({});
    NSUserDefaults::resetStandardUserDefaultsForTesting();  // a restart
    const auto user = UserManager::defaultManager();
    // After the simulated restart all three stored values are the ones from before the changes.
    EXPECT_EQ(user->gender() + user->brithday() + user->name(), "男1990-05-20" + keptName);
}

TEST_F(ProfileScreenTest, TapOnTheDimmedAreaHidesTheOverlay) {
    signIn();
    openProfile();
    auto dateView = openDateView();
    ASSERT_TRUE(dateView);
    // The point (100, 150) lies in the dimmed area outside the picker; this dismisses the overlay
    // without a request.
    ASSERT_TRUE(host->tapAt(*host->window(), CGPointMake(100, 150)));
    EXPECT_TRUE(dateView->isHidden());
    EXPECT_TRUE(server->requestsTo("app/updateMyInfo").empty());
}

// Laying out the wheel must not ask for another layout pass: the main loop rests while it shows and once
// it is hidden.
TEST_F(ProfileScreenTest, TheMainLoopRestsWithTheBirthdayWheelShownAndAfterItHides) {
    signIn();
    openProfile();
    // Waits for the host to settle, then asks whether the main run loop stays idle for 1.
    const auto rests = [this] {
        host->waitUntilSettled();
        return NSRunLoop::main().isIdleFor(1);
    };
    auto dateView = openDateView();
    ASSERT_TRUE(dateView);
    EXPECT_TRUE(rests()) << "with the wheel shown";
    // Turns the first wheel component back one step, as a user drag would.
    dateView->datePicker()->turnComponent(0, -1);
    EXPECT_TRUE(rests()) << "after a turn of the wheel";
    ASSERT_TRUE(host->tapAt(*host->window(), CGPointMake(100, 150)));
    ASSERT_TRUE(dateView->isHidden());
    EXPECT_TRUE(rests()) << "with the wheel hidden";
}

TEST_F(ProfileScreenTest, ProfileNotificationsRebuildAvatarAndNicknameRows) {
    signIn();
    openProfile();
    const size_t reloadsBefore = profile->tableView()->reloadDataCount();
    UserManager::defaultManager()->setName("新名字");
    UserManager::defaultManager()->setGender("女");
    // A name outside the screen's notifications causes no reload, so the row keeps the old
    // nickname.
    NSNotificationCenter::defaultCenter().postNotificationName("someOtherNotification");
    host->settle();
    EXPECT_EQ(profile->tableView()->reloadDataCount(), reloadsBefore);
    EXPECT_EQ(rowValue(1), "爱心用户");

    NSNotificationCenter::defaultCenter().postNotificationName(AppNotifications::userNickNameChangeNotification());
    host->settle();
    EXPECT_EQ(profile->tableView()->reloadDataCount(), reloadsBefore + 1);
    EXPECT_EQ(rowValue(1), "新名字");
    // The rebuild takes the new nickname from UserManager, but the gender row shows "男" although
    // UserManager now holds "女".
    EXPECT_EQ(rowValue(2), "男");  // the gender row keeps its model
}

TEST_F(ProfileScreenTest, NicknameRowOpensTheEditor) {
    signIn();
    openProfile();
    tapRow(UserInfoUpdateViewController::NicknameRow);
    EXPECT_TRUE(std::dynamic_pointer_cast<UserNickNameModifyViewController>(navigation->topViewController()));
}

TEST_F(ProfileScreenTest, AnswersAfterTheScreenIsGoneChangeNothing) {
    signIn("男");
    openProfile();
    // Holds the answer so it arrives only after the screen is released.
    auto answer = holdAnswers("app/updateMyInfo");
    chooseGender(1);
    navigation->popViewControllerAnimated(false);
    host->settle();
    std::weak_ptr<UserInfoUpdateViewController> gone = profile;
    profile.reset();
    // The screen is really gone before the answer is let through.
    EXPECT_TRUE(gone.expired());
    answer->open();
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(server->requestsTo("app/updateMyInfo").size(), 1u);
    EXPECT_TRUE(toasts().empty());
    // The late answer shows no toast and leaves the stored gender as it was.
    EXPECT_EQ(UserManager::defaultManager()->gender(), "男");
}

// --- The profile update request -----------------------------------------------------------------------

TEST_F(ProfileScreenTest, UpdateRequestFormsSendTheirKeysAsText) {
    // The four-argument constructor sends both password and name; each factory sends only its own
    // field, an empty name still goes as a key, and nothing is sent as query parameters.
    struct Case {
        std::shared_ptr<UpdateMyInfoRequest> request;
        JSON body;
    };
    const std::vector<Case> cases = {
        {std::make_shared<UpdateMyInfoRequest>("T", "D", "pw", "N"),
         {{"accessToken", "T"}, {"deviceId", "D"}, {"password", "pw"}, {"name", "N"}}},
        {UpdateMyInfoRequest::withName("T", "D", "N"), {{"accessToken", "T"}, {"deviceId", "D"}, {"name", "N"}}},
        {UpdateMyInfoRequest::withGender("T", "D", "0"), {{"accessToken", "T"}, {"deviceId", "D"}, {"gender", "0"}}},
        {UpdateMyInfoRequest::withBrithday("T", "D", "2001-02-03"),
         {{"accessToken", "T"}, {"deviceId", "D"}, {"birthday", "2001-02-03"}}},
        {UpdateMyInfoRequest::withName("T", "D", ""), {{"accessToken", "T"}, {"deviceId", "D"}, {"name", ""}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.request->path(), "app/updateMyInfo");
        EXPECT_EQ(c.request->postParams(), c.body);
        EXPECT_TRUE(c.request->getParams().empty());
    }
}

// data reads true only from boolean true or a number such as 1, not from the string "true" or a
// missing key, and it is read even when success is false.
TEST(UpdateMyInfoResponseTest, DataIsTakenOnlyFromANumberOrBoolean) {
    struct Case {
        const char* answer;
        bool success;
        bool data;
    };
    for (const Case& c :
         {Case{R"({"success": true, "data": true})", true, true},
          Case{R"({"success": true, "data": "true"})", true, false},
          Case{R"({"success": true, "data": 1})", true, true}, Case{R"({"success": true})", true, false},
          Case{R"({"success": false, "data": true})", false, true}}) {
        UpdateMyInfoResponse response;
        ASSERT_TRUE(response.parseWithJsonObject(*NSJSONSerialization::JSONObjectWithData(c.answer)));
        EXPECT_EQ(response.success.boolValue(), c.success) << c.answer;
        EXPECT_EQ(response.data.boolValue(), c.data) << c.answer;
    }
}

}  // namespace
