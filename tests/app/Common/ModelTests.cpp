/*
 * Tests how models fill their registered fields from parsed JSON objects. SampleModel adds a text
 * field and a number field to the fields it inherits from PageModel. Each test parses JSON text,
 * calls parseWithJsonObject and then reads the fields back. The table-driven cases show the rules:
 * a field takes a value only when the JSON kind fits it, keys match with exact case, fields a call
 * does not name keep their values, and anything but an object is refused with the model left as it
 * was. The same approach covers BaseModel's success, error and token-error rules and
 * PasswordLoginResponse's error classification.
 */
#include <gtest/gtest.h>

#include "Common/BaseModel.h"
#include "Common/PageModel.h"
#include "Common/Request/PasswordLoginResponse.h"

namespace {

JSON parse(const char* text) { return JSON::parse(text); }

// A model with one field of each kind, inheriting the envelope.
class SampleModel : public PageModel {
public:
    // registerField binds a JSON key to the member's address. The defaults "unset" and -7 act as
    // markers: a case that leaves them in place shows the field was not filled.
    SampleModel() {
        registerField("title", &title);
        registerField("amount", &amount);
    }
    std::string title = "unset";
    NSNumber amount = NSNumber::numberWithInteger(-7);
};

TEST(XPModel, FillsTextOnlyFromStringsAndNumbersOnlyFromNumbersOrBooleans) {
    struct Case {
        const char* json;
        std::string title;
        double amount;
        bool amountIsBoolean;
    };
    // The rows cover a matching pair, each field given the other's kind, null, an array and an
    // object, keys in a different case, and a boolean. Only the first and last rows fill anything.
    // The boolean true fills amount as 1 and keeps its boolean flag.
    const Case cases[] = {
        {R"({"title":"助学","amount":12.5})", "助学", 12.5, false},
        {R"({"title":5,"amount":"12"})", "unset", -7, false},
        {R"({"title":null,"amount":null})", "unset", -7, false},
        {R"({"title":["a"],"amount":{"v":1}})", "unset", -7, false},
        {R"({"Title":"x","AMOUNT":3})", "unset", -7, false},
        {R"({"amount":true})", "unset", 1, true},
    };
    for (const auto& c : cases) {
        SampleModel model;
        // The call returns true even when no key matched, because the input is still an object.
        EXPECT_TRUE(model.parseWithJsonObject(parse(c.json))) << c.json;
        EXPECT_EQ(model.title, c.title) << c.json;
        EXPECT_EQ(model.amount.doubleValue(), c.amount) << c.json;
        EXPECT_EQ(model.amount.isBoolean(), c.amountIsBoolean) << c.json;
    }
}

TEST(XPModel, FillsInheritedFieldsAndKeepsUntouchedOnesAcrossCalls) {
    SampleModel model;
    // A single call fills fields inherited from the envelope together with the page fields.
    ASSERT_TRUE(model.parseWithJsonObject(parse(R"({"success":true,"totalCount":35,"isEnd":true,"list":[1]})")));
    EXPECT_TRUE(model.success.boolValue());
    EXPECT_EQ(model.totalCount.integerValue(), 35);
    EXPECT_TRUE(model.isEnd.boolValue());
    // The second call names only title. totalCount keeping 35 shows that parsing never resets
    // fields the JSON leaves out.
    ASSERT_TRUE(model.parseWithJsonObject(parse(R"({"title":"second"})")));
    EXPECT_EQ(model.title, "second");
    EXPECT_EQ(model.totalCount.integerValue(), 35);
}

TEST(XPModel, RejectsEverythingButAnObject) {
    // An array, a string, null and a number are each refused.
    for (JSON value : {JSON::parse("[1,2]"), JSON("text"), JSON(), JSON(3)}) {
        BaseModel model;
        // error is set beforehand so the test can show a refused input leaves existing fields
        // untouched.
        model.error = "kept";
        EXPECT_FALSE(model.parseWithJsonObject(value)) << value.dump();
        EXPECT_EQ(model.error, "kept");
    }
}

TEST(BaseModel, EnvelopeRules) {
    struct Case {
        const char* json;
        bool success;
        std::string error;
        bool tokenError;
    };
    // success accepts the number 1 but not the string "true". A non-string error stays empty.
    // isAccessTokenError comes only from the exact upper-case error text; the JSON key of the same
    // name has no effect.
    const Case cases[] = {
        {R"({"success":true,"error":""})", true, "", false},
        {R"({"success":false,"error":"ERROR_USER_NOT_AUTHORIZED"})", false, "ERROR_USER_NOT_AUTHORIZED", true},
        {R"({"success":1})", true, "", false},
        {R"({"success":"true"})", false, "", false},
        {R"({"error":null})", false, "", false},
        {R"({"error":42,"isAccessTokenError":true})", false, "", false},
        {R"({"error":"error_user_not_authorized"})", false, "error_user_not_authorized", false},
    };
    for (const auto& c : cases) {
        BaseModel model;
        ASSERT_TRUE(model.parseWithJsonObject(parse(c.json))) << c.json;
        EXPECT_EQ(model.success.boolValue(), c.success) << c.json;
        EXPECT_EQ(model.error, c.error) << c.json;
        EXPECT_EQ(model.isAccessTokenError(), c.tokenError) << c.json;
    }
}

TEST(PasswordLoginResponse, ReadsDataAndClassifiesErrors) {
    PasswordLoginResponse ok;
    ASSERT_TRUE(ok.parseWithJsonObject(
        parse(R"({"success":true,"error":"","data":{"accessToken":"t1","name":"小明","gender":1,"phone":138}})")));
    EXPECT_FALSE(ok.isError);
    EXPECT_EQ(ok.errorType, PasswordLoginErrorType::Unknown);
    EXPECT_EQ(ok.data->accessToken, "t1");
    EXPECT_EQ(ok.data->name, "小明");
    EXPECT_EQ(ok.data->gender.integerValue(), 1);
    EXPECT_EQ(ok.data->phone, "");
    EXPECT_EQ(ok.data->birthday, "");

    struct Case {
        const char* json;
        bool isError;
        PasswordLoginErrorType type;
        const char* text;
    };
    // The error text maps to a type only with exact case, so the lower-case code gives Unknown. An
    // error text makes isError true even without "success". Data given as a string leaves no error
    // and the default data.
    const Case cases[] = {
        {R"({"success":false,"error":"ERROR_USER_LOCKED"})", true, PasswordLoginErrorType::UserLocked, "用户被锁定"},
        {R"({"success":false,"error":"error_user_locked"})", true, PasswordLoginErrorType::Unknown, "未知错误"},
        {R"({"error":"ERROR_USER_INCORRECT_VERIFICATION_CODE"})", true, PasswordLoginErrorType::VerificationCodeError,
         "验证码错误"},
        {R"({"success":true,"data":"text"})", false, PasswordLoginErrorType::Unknown, "未知错误"},
    };
    for (const auto& c : cases) {
        PasswordLoginResponse response;
        ASSERT_TRUE(response.parseWithJsonObject(parse(c.json))) << c.json;
        EXPECT_EQ(response.isError, c.isError) << c.json;
        EXPECT_EQ(response.errorType, c.type) << c.json;
        EXPECT_EQ(displayText(response.errorType), c.text) << c.json;
        // data exists even when the answer has no data object, and its gender then keeps the
        // default -1.
        EXPECT_EQ(response.data->gender.integerValue(), -1) << c.json;
    }
    PasswordLoginResponse array;
    // A top-level array is refused, as with every other model.
    EXPECT_FALSE(array.parseWithJsonObject(parse("[]")));
}

}  // namespace
