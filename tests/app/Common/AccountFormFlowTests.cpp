/*
 * Tests AccountFormFlow: checks run on trimmed entries, what happens to the keyboard on submit, a
 * request sent behind the loading box, and how an answer is read. The fixture puts two text fields
 * and a button on the root view. settings() wires three checks (first filled, second filled, both
 * equal), a request built from the first entry, and an answered callback that records the answer
 * and the entries. Tests fill the fields and then call checkedEntries directly, call submit, or
 * tap a button wired by submitOnTap. A held server answer lets a test see the state between the
 * tap and the answer.
 */
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/AccountFormFlow.h"
#include "Common/AppConst.h"
#include "Common/BaseModel.h"
#include "Common/Request/CheckUserExistingRequet.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/CustomLoadingView.h"
#include "Common/Views/LightRedButton.h"
#include "app/ScreenTestCase.h"

namespace {

// Path the test server records requests under; tests read it to see whether anything was sent.
const char* const existenceEndpoint = "app/checkUserExisting";

// Two fields and a button on the root screen; the flow asks whether an account has the first entry.
class AccountFormFlowTest : public ScreenTestCase {
protected:
    void SetUp() override {
        ScreenTestCase::SetUp();
        // Both fields get the same frame; only their text and first-responder state matter to
        // these tests.
        for (auto* field : {&first, &second}) {
            *field = CommonTextField::newInstance();
            (*field)->setFrame(CGRectMake(0, 0, 200, 35));
            root->view()->addSubview(*field);
        }
        button = LightRedButton::newInstance("确定", defaultFont(15));
        button->setFrame(CGRectMake(0, 100, 200, 35));
        root->view()->addSubview(button);
    }

    // Builds fresh settings on each call, so a test can change trim, resignsBeforeChecks or box
    // options on its own copy. The answered lambda captures this, so a flow using these settings
    // must not outlive the fixture.
    AccountFormFlow::Settings settings() {
        return {.fields = {first, second},
                .checks = {AccountFormFlow::filled(0, "first missing"), AccountFormFlow::filled(1, "second missing"),
                           AccountFormFlow::same(0, 1, "not the same")},
                .request =
                    [](const AccountFormFlow::Entries& entries) {
                        // Only the first entry is sent; the tap test checks that the request
                        // body's phone equals it.
                        return std::make_shared<CheckUserExistingRequet>(entries[0]);
                    },
                .answered =
                    [this](const JSON& answer, const AccountFormFlow::Entries& entries) {
                        answers.push_back(answer);
                        answeredEntries = entries;
                    }};
    }
    void fill(const std::string& firstText, const std::string& secondText) {
        first->setText(firstText);
        second->setText(secondText);
    }
    // The loading box is seen only through this lookup of its hosted tag on the root view.
    bool loadingBoxShows() const { return root->view()->viewWithTag(CustomLoadingView::kHostedViewTag) != nullptr; }

    std::shared_ptr<CommonTextField> first, second;
    std::shared_ptr<LightRedButton> button;
    std::vector<JSON> answers;
    std::optional<AccountFormFlow::Entries> answeredEntries;
};

TEST_F(AccountFormFlowTest, ChecksRunInOrderOnTrimmedEntriesAndTheFirstFailureStopsTheTap) {
    struct Case {
        std::string first, second;
        // Chosen per case, so each case picks which trim the flow applies before the checks run.
        std::string (*trim)(const std::string&);
        std::optional<std::string> toast;  // none: every check holds
    };
    // Checks run in order, and the first failure gives its own toast and no entries. In the third
    // case the second entry is a wide space that trimWhitespace removes, so it counts as missing.
    // Only the case that passes every check gives entries {"x", "x"}.
    const Case cases[] = {
        {"", "", &trimWhitespace, "first missing"},
        {" \t", "x", &trimWhitespace, "first missing"},
        {"x", "　", &trimWhitespace, "second missing"},
        {"x", "y", &trimWhitespace, "not the same"},
        // Spaces around an entry do not count; a newline does unless the trim takes it.
        {" x ", "x\n", &trimWhitespace, "not the same"},
        {" x ", "x\n", &trimWhitespaceAndNewlines, std::nullopt},
        {"\n", "x", &trimWhitespaceAndNewlines, "first missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.first + "' / '" + c.second + "'");
        fill(c.first, c.second);
        auto flowSettings = settings();
        flowSettings.trim = c.trim;
        // Toasts build up across cases, so the count is compared with the count before this case
        // rather than with zero.
        const size_t toastsBefore = toasts().size();
        const auto entries = AccountFormFlow(flowSettings).checkedEntries();
        EXPECT_EQ(entries.has_value(), !c.toast.has_value());
        if (c.toast) {
            EXPECT_EQ(toasts().size(), toastsBefore + 1);
            EXPECT_EQ(lastToast(), *c.toast);
        } else {
            EXPECT_EQ(toasts().size(), toastsBefore);
            EXPECT_EQ(*entries, (AccountFormFlow::Entries{"x", "x"}));
        }
    }
    // checkedEntries only runs the checks: no case sent a request.
    EXPECT_TRUE(server->requestsTo(existenceEndpoint).empty());
}

TEST_F(AccountFormFlowTest, TheKeyboardGoesBeforeTheChecksOrWithTheLoadingBoxOrStays) {
    struct Case {
        const char* name;
        bool resignsBeforeChecks;
        bool boxResignsKeyboard;
        bool checksHold;
        bool keyboardStays;
    };
    // Resigning before the checks drops the keyboard even when a check fails. With the box
    // resigning it, the keyboard goes only when the checks hold and the box shows. With both off,
    // it stays even after the request is sent.
    const Case cases[] = {
        {"before the checks, failing", true, true, false, false},
        {"with the box, failing", false, true, false, true},
        {"with the box, sent", false, true, true, false},
        {"kept, sent", false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty second entry fails the second check.
        fill("x", c.checksHold ? "x" : "");
        // Later expectations depend on the field holding the keyboard, so this is an assert.
        ASSERT_TRUE(second->becomeFirstResponder());
        auto flowSettings = settings();
        flowSettings.resignsBeforeChecks = c.resignsBeforeChecks;
        flowSettings.box.resignsKeyboard = c.boxResignsKeyboard;
        AccountFormFlow(flowSettings).submit(*root);
        EXPECT_EQ(second->isFirstResponder(), c.keyboardStays);
        // Waits for the flow's answers so that one case's request is finished before the next case
        // starts.
        ASSERT_TRUE(waitForAnswers());
        second->resignFirstResponder();
    }
}

TEST_F(AccountFormFlowTest, ATapSendsTheEntriesBehindTheLoadingBoxAndHandsTheAnswerOn) {
    // The button is wired before the fields are filled, so the entries are read at tap time.
    AccountFormFlow::submitOnTap(*button, *root, settings());
    fill(" 13800000000", "13800000000 ");
    // The server keeps this endpoint's answer back until open(), so the test can look between the
    // tap and the answer.
    auto answer = holdAnswers(existenceEndpoint);
    ASSERT_TRUE(host->tap(button));
    EXPECT_TRUE(loadingBoxShows());
    // The answered callback has not run while the answer is held.
    EXPECT_TRUE(answers.empty());
    answer->open();
    ASSERT_TRUE(waitFor([&] { return !answers.empty(); }));
    EXPECT_FALSE(loadingBoxShows());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["data"], true) << "the demo account has the number";
    // The entries reach the callback trimmed: the leading and trailing spaces are gone.
    EXPECT_EQ(answeredEntries, (AccountFormFlow::Entries{"13800000000", "13800000000"}));
    const auto sent = server->requestsTo(existenceEndpoint);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(JSON::parse(sent[0].body)["phone"], "13800000000");
}

TEST_F(AccountFormFlowTest, AnAnswerIsReadOnlyWhenParsedAndSuccessful) {
    struct Case {
        std::string answer;
        std::optional<std::string> toast;  // none: the answer is read
    };
    // A successful answer with an empty error is read and gives no toast. A refused one toasts the
    // refusal text passed in. An array cannot fill a BaseModel and toasts the parse error string.
    const Case cases[] = {
        {R"({"success":true,"error":""})", std::nullopt},
        {R"({"success":false,"error":""})", "refused"},
        {R"([true])", AppConst::serverDataParseErrorString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const size_t toastsBefore = toasts().size();
        BaseModel response;
        EXPECT_EQ(AccountFormFlow::readAnswer(response, JSON::parse(c.answer), "refused"), !c.toast.has_value());
        EXPECT_EQ(toasts().size(), toastsBefore + (c.toast ? 1 : 0));
        if (c.toast) {
            EXPECT_EQ(lastToast(), *c.toast);
        }
    }
    // Without refusal text, a refusal toasts the general failure string.
    BaseModel refused;
    EXPECT_FALSE(AccountFormFlow::readAnswer(refused, JSON::parse(R"({"success":false})")));
    EXPECT_EQ(lastToast(), AppConst::serverDataFailureString());
}

}  // namespace
