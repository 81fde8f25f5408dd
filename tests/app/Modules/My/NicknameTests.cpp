/*
 * Tests the nickname editor reached from the profile screen's nickname row: its first state, when
 * its field takes the keyboard, the refusal of blank input, a confirmed update, and refused server
 * answers. NicknameTest signs in during SetUp and uses ProfileTestCase's profile screen, server,
 * toasts and rowValue. openEditor opens the profile and taps the nickname row. The tests then
 * drive the right bar item "完成" through performAction, as a tap would.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Common/CommonParamManager.h"
#include "Common/UserManager.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/CustomLoadingView.h"
#include "Modules/My/UserNickNameModifyViewController.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UIKeyboardInput.h"
#include "UIKit/UINavigationItem.h"
#include "UIKit/UIScrollView.h"
#include "UIKit/UIWindow.h"
#include "app/Modules/My/ProfileTestCase.h"

namespace {

class NicknameTest : public ProfileTestCase {
protected:
    void SetUp() override {
        ProfileTestCase::SetUp();
        signIn();
    }
    void openEditor() {
        openProfile();
        tapRow(UserInfoUpdateViewController::NicknameRow);
        editor = std::dynamic_pointer_cast<UserNickNameModifyViewController>(navigation->topViewController());
        ASSERT_TRUE(editor);
    }
    std::shared_ptr<UIBarButtonItem> doneItem() const { return editor->navigationItem()->rightBarButtonItem(); }
    void TearDown() override {
        editor.reset();
        ProfileTestCase::TearDown();
    }

    std::shared_ptr<UserNickNameModifyViewController> editor;
};

TEST_F(NicknameTest, OpensWithTheStoredNameAndTheKeyboardUp) {
    openEditor();
    EXPECT_EQ(editor->title(), "修改昵称");
    ASSERT_TRUE(doneItem());
    EXPECT_EQ(doneItem()->title(), "完成");
    auto field = editor->nickNameTf();
    EXPECT_EQ(field->text(), "爱心用户");
    EXPECT_EQ(field->placeholder(), "昵称");
    EXPECT_TRUE(field->isFirstResponder());
    // insertText succeeds only if a responder takes the text, so it proves the field has focus
    // right after the push.
    ASSERT_TRUE(UIKeyboardInput::insertText("2")) << "typing right after the push lands in the field";
    EXPECT_EQ(field->text(), "爱心用户2");
    // 20-point insets on a 375-wide view give a 335-point-wide field.
    EXPECT_EQ(field->frame(), CGRectMake(20, 20, 375 - 40, 35));
    EXPECT_TRUE(editor->scrollView()->alwaysBounceVertical());
    EXPECT_EQ(editor->scrollView()->keyboardDismissMode(), UIScrollViewKeyboardDismissMode::OnDrag);
}

TEST_F(NicknameTest, TheFieldTakesTheKeyboardAsTheScreenComesIntoView) {
    // viewWillAppear comes before the view is in a window; the field's request waits for it.
    auto screen = std::make_shared<UserNickNameModifyViewController>();
    ASSERT_TRUE(screen->view());
    // Triggers viewWillAppear without a window; the field cannot become first responder yet.
    screen->beginAppearanceTransition(true, false);
    auto field = screen->nickNameTf();
    ASSERT_TRUE(field);
    EXPECT_FALSE(field->isFirstResponder());
    auto window = navigation->view()->window();
    ASSERT_TRUE(window);
    // Putting the view in a window lets the pending focus request take effect at once.
    window->addSubview(screen->view());
    EXPECT_TRUE(field->isFirstResponder()) << "without waiting for viewDidAppear";
    // Removing the view from the window gives up the keyboard again.
    screen->view()->removeFromSuperview();
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(NicknameTest, WithoutAStoredNameTheFieldShowsItsPlaceholder) {
    UserManager::defaultManager()->setName("");
    openEditor();
    EXPECT_EQ(editor->nickNameTf()->text(), "");
    EXPECT_EQ(TestHost::visibleTexts(editor->view()), std::vector<std::string>{"昵称"});
}

TEST_F(NicknameTest, EmptyOrBlankNameIsRefusedWithoutARequest) {
    openEditor();
    // Empty text, spaces and mixed whitespace are all treated as no name.
    for (const char* text : {"", "   ", " \t "}) {
        editor->nickNameTf()->setText(text);
        doneItem()->performAction();
        EXPECT_EQ(lastToast(), "请输入昵称") << '"' << text << '"';
        // After a refusal the field keeps the keyboard and "完成" stays usable.
        EXPECT_TRUE(editor->nickNameTf()->isFirstResponder());
        EXPECT_TRUE(doneItem()->isEnabled());
    }
    // Lets background work finish so a late request would be seen before asserting none was sent.
    ASSERT_TRUE(waitForBackgroundWork());
    EXPECT_TRUE(server->requestsTo("app/updateMyInfo").empty());
}

TEST_F(NicknameTest, ConfirmedNameIsTrimmedStoredAnnouncedAndTheEditorCloses) {
    openEditor();
    editor->nickNameTf()->setText("  小明\t");
    // Slows the answer by 0.2 so the in-flight state can be checked before it arrives.
    server->script("app/updateMyInfo", ScriptedAnswer::slowed(0.2));
    doneItem()->performAction();
    // Sending: the keyboard is down, "完成" is disabled and the screen covered.
    EXPECT_FALSE(editor->nickNameTf()->isFirstResponder());
    EXPECT_FALSE(doneItem()->isEnabled());
    // The surrounding spaces and tab are trimmed before sending, leaving "小明".
    EXPECT_EQ(editor->nickName(), "小明");
    EXPECT_TRUE(editor->view()->viewWithTag(CustomLoadingView::kHostedViewTag));

    // On success the editor pops itself and the profile screen is on top again.
    ASSERT_TRUE(waitFor([&] { return navigation->topViewController() == profile; }));
    host->settle();
    auto received = server->requestsTo("app/updateMyInfo");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(*NSJSONSerialization::JSONObjectWithData(received[0].body),
              (JSON{{"accessToken", accessToken},
                    {"deviceId", CommonParamManager::defaultManager()->deviceId()},
                    {"name", "小明"}}));
    EXPECT_EQ(UserManager::defaultManager()->name(), "小明");
    // The server's demo user was changed too, not only the local copy.
    EXPECT_EQ(demoUser().name, "小明");
    EXPECT_EQ(nicknameNotifications, 1);
    EXPECT_EQ(rowValue(UserInfoUpdateViewController::NicknameRow), "小明");
    // The pending name is cleared once the answer has been handled.
    EXPECT_FALSE(editor->nickName());
    EXPECT_TRUE(doneItem()->isEnabled());
}

TEST_F(NicknameTest, RefusedAnswersKeepTheEditorAndTheStoredName) {
    openEditor();
    struct Case {
        ScriptedAnswer answer;
        const char* toast;
    };
    // data false or the string "true" gives "设置失败，请重试"; success false gives "接口状态失败"; a JSON array
    // gives "解析服务器数据结构失败"; unparsable text and a dropped connection give "修改失败，请重试".
    const std::vector<Case> cases = {
        {ScriptedAnswer::withBody(R"({"success": true, "error": "", "data": false})"), "设置失败，请重试"},
        {ScriptedAnswer::withBody(R"({"success": true, "error": "", "data": "true"})"), "设置失败，请重试"},
        {ScriptedAnswer::withBody(R"({"success": false, "error": "ERROR_X", "data": true})"), "接口状态失败"},
        {ScriptedAnswer::withBody(R"(["data"])"), "解析服务器数据结构失败"},
        {ScriptedAnswer::withBody("not json"), "修改失败，请重试"},
        {ScriptedAnswer::dropped(), "修改失败，请重试"},
    };
    for (const auto& c : cases) {
        server->script("app/updateMyInfo", c.answer);
        editor->nickNameTf()->setText("小明");
        // Counts toasts first so each case waits for its own toast rather than an earlier one.
        const size_t before = toasts().size();
        doneItem()->performAction();
        EXPECT_EQ(waitForToastAfter(before), c.toast);
        EXPECT_EQ(navigation->topViewController(), editor) << c.toast;
        EXPECT_TRUE(doneItem()->isEnabled()) << c.toast;
        EXPECT_FALSE(editor->nickName()) << c.toast;
        EXPECT_FALSE(editor->view()->viewWithTag(CustomLoadingView::kHostedViewTag)) << c.toast;
        // The typed text survives a refusal so the person can retry.
        EXPECT_EQ(editor->nickNameTf()->text(), "小明");
    }
    // No case changed the stored name or posted a nickname notification.
    EXPECT_EQ(UserManager::defaultManager()->name(), "爱心用户");
    EXPECT_EQ(nicknameNotifications, 0);
}

}  // namespace
