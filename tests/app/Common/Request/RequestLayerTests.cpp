/*
 * Sends BaseRequest objects through the real request layer to the scripted test server and checks
 * what reached the server and which closure ran. Each request carries a path, a query map and a
 * JSON body. sendRequest builds the address from the API base, encodes the query, serializes the
 * body and hands the result to the success or failure closure. Two process-wide hooks wrap this,
 * and the fixture installs and removes both: the access-token-rejected handler, which logs out and
 * alerts before the success closure, and the activity handler that drives the network indicator.
 * Environment variables override the base address and the timeout.
 */
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "AppDelegate.h"
#include "Common/Request/ApiPaths.h"
#include "Common/Request/BaseRequest.h"
#include "Common/Request/XPNetworkManager.h"
#include "Common/UserManager.h"
#include "Foundation/TransportPolicy.h"
#include "UIKit/UIAlertView.h"
#include "UIKit/UIApplication.h"
#include "support/AppTestCase.h"

namespace {

// What reached the two closures of one request. The closures share it, so a call-back that comes
// after its test gave up waiting writes into nothing that is gone.
struct Outcome {
    std::optional<JSON> answer;
    std::optional<NSError> error;
    // A request has ended once either closure has run; no test expects both to run.
    bool done() const { return answer || error; }
};

// Each closure holds its own copy of the shared_ptr, so the Outcome lives as long as the request
// keeps its closures, even after the test stops waiting.
std::shared_ptr<BaseRequest> makeRequest(const std::string& path, const std::shared_ptr<Outcome>& outcome) {
    auto request = std::make_shared<BaseRequest>();
    request->setPath(path);
    request->setSuccessCallBack([outcome](const JSON& answer) { outcome->answer = answer; });
    request->setFailureCallBack([outcome](const NSError& error) { outcome->error = error; });
    return request;
}

// Shows the state the activity handler left after the latest start or end of a request.
bool indicatorVisible() { return UIApplication::sharedApplication()->isNetworkActivityIndicatorVisible(); }

class RequestLayerTest : public AppTestCase {
protected:
    void SetUp() override {
        AppTestCase::SetUp();
        // Cleared so each test counts only the alerts it caused.
        UIAlertView::resetShownAlertsForTesting();
        AppDelegate::installAccessTokenRejectedHandler();  // as start-up does
        AppDelegate::installNetworkActivityIndicator();
    }
    void TearDown() override {
        // The handlers are static, so they are removed here to keep one test's hooks from reaching
        // the next.
        BaseRequest::setAccessTokenRejectedHandler(nullptr);
        XPNetworkManager::setActivityHandler(nullptr);
        AppTestCase::TearDown();
    }

    // An empty query with an empty object body goes out as a GET, and a non-empty body as a POST,
    // as the tests below show. The wait uses EXPECT rather than ASSERT, so on a timeout the helper
    // still returns whatever had arrived, possibly nothing.
    Outcome send(const std::string& path, BaseRequest::QueryParams query = {}, JSON body = JSON::object()) {
        auto outcome = std::make_shared<Outcome>();
        auto request = makeRequest(path, outcome);
        request->setGetParams(std::move(query));
        request->setPostParams(std::move(body));
        request->sendRequest();
        EXPECT_TRUE(waitFor([&] { return outcome->done(); }, answerWait));
        return *outcome;
    }

    // How long a request may take to end (a large answer takes long under the sanitizers on a busy machine).
    double answerWait = 10;

    // Scripts the answer for app/getHome and sends to that path, so a test can try answer bodies
    // and statuses in one call.
    Outcome sendScripted(const std::string& body, int status = 200) {
        server->script("app/getHome", ScriptedAnswer::withBody(body, status));
        return send(getHomePath);
    }
};

TEST_F(RequestLayerTest, GetRequestGoesToBaseAddressPlusPathWithJsonContentType) {
    Outcome outcome = send(getHomePath);
    ASSERT_TRUE(outcome.answer);
    auto received = server->requestsTo("app/getHome");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "GET");
    // The server sees the base address's path followed by the request path, with exactly one slash
    // between them.
    EXPECT_EQ(received[0].path, "/opennews/app/getHome");
    EXPECT_EQ(received[0].query, "");
    EXPECT_EQ(received[0].body, "");
    EXPECT_EQ(received[0].headers["Content-Type"], "application/json");
}

TEST_F(RequestLayerTest, QueryValuesAndKeysKeepOnlyUnreservedCharacters) {
    const std::string value = "a b&c=d+e?f/g#h~i.j-k_l慈";
    send(getHomeProjectsPath, {{"pageSize", "20"}, {"q", value}});
    auto received = server->requestsTo("app/getHomeProjects");
    ASSERT_EQ(received.size(), 1u);
    // Only letters, digits and ~ . - _ stay as they are; every other byte is percent-encoded. The
    // space becomes %20, & %26, = %3D, + %2B, ? %3F, / %2F and # %23, and 慈, three UTF-8 bytes,
    // becomes %E6%85%88. The server decodes the query back to the same value.
    EXPECT_EQ(received[0].query, "pageSize=20&q=a%20b%26c%3Dd%2Be%3Ff%2Fg%23h~i.j-k_l%E6%85%88");
    EXPECT_EQ(received[0].params["q"], value);

    // Keys are encoded the same way as values.
    send(getHomeProjectsPath, {{"key with space", "1"}});
    EXPECT_EQ(server->requestsTo("app/getHomeProjects").back().query, "key%20with%20space=1");
}

TEST_F(RequestLayerTest, PostSendsCompactJsonBodyWithoutQuery) {
    Outcome outcome = send(passwordLoginPath, {}, JSON{{"phone", "13800000000"}});
    ASSERT_TRUE(outcome.done());
    auto received = server->requestsTo("app/passwordLogin");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].query, "");
    // The body is written compactly, with no spaces around the colon.
    EXPECT_EQ(received[0].body, R"({"phone":"13800000000"})");
    EXPECT_EQ(received[0].headers["Content-Type"], "application/json");
}

TEST_F(RequestLayerTest, UnbuildableAddressFailsAtOnceWithoutTouchingTheIndicator) {
    auto outcome = std::make_shared<Outcome>();
    // The space in the path makes the address impossible to build. The failure closure therefore
    // runs inside sendRequest, and the request is never counted as started.
    auto request = makeRequest("app/get Home", outcome);
    request->sendRequest();
    ASSERT_TRUE(outcome->error);  // synchronously, before sendRequest returned
    EXPECT_EQ(*outcome->error, BaseRequest::urlError());
    EXPECT_EQ(XPNetworkManager::requestCount(), 0);
    EXPECT_FALSE(indicatorVisible());
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(RequestLayerTest, BodyThatIsNotJsonFailsAndSendsNothing) {
    // NaN has no JSON form, and bytes that are not UTF-8 cannot form a JSON string. Serializing
    // fails, and the request ends with requestError before any transfer.
    for (JSON body :
         {JSON{{"amount", std::numeric_limits<double>::quiet_NaN()}}, JSON{{"name", std::string("\xff\xfe")}}}) {
        auto outcome = std::make_shared<Outcome>();
        auto request = makeRequest(followCharityProjectPath, outcome);
        request->setPostParams(body);
        request->sendRequest();
        ASSERT_TRUE(outcome->error);
        EXPECT_EQ(*outcome->error, BaseRequest::requestError());
        EXPECT_FALSE(indicatorVisible());
    }
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(RequestLayerTest, AnswersThatAreNotJsonObjectsOrArraysReachTheFailureClosure) {
    // Empty text, HTML, a bare number, a bare string, a truncated object and 2000 unclosed
    // brackets all end with requestError.
    const std::string bodies[] = {
        "", "<html><body>502</body></html>", "5", "\"text\"", "{\"success\": tru", std::string(2000, '[')};
    for (const auto& body : bodies) {
        Outcome outcome = sendScripted(body);
        ASSERT_TRUE(outcome.error) << body.substr(0, 40);
        EXPECT_EQ(*outcome.error, BaseRequest::requestError()) << body.substr(0, 40);
    }
    EXPECT_FALSE(indicatorVisible());
}

// The status code does not choose the closure. A top-level array reaches the success closure, and
// so does a 500 whose body is a JSON object.
TEST_F(RequestLayerTest, JsonAnswersReachTheSuccessClosureWhateverTheirStatus) {
    Outcome array = sendScripted(R"([1,2])");
    ASSERT_TRUE(array.answer);
    EXPECT_TRUE(array.answer->is_array());

    Outcome serverError = sendScripted(R"({"success":false,"error":"boom"})", 500);
    ASSERT_TRUE(serverError.answer);
    EXPECT_EQ((*serverError.answer)["error"], "boom");
}

TEST_F(RequestLayerTest, RejectedTokenLogsOutAndAlertsBeforeTheSuccessClosure) {
    UserManager::defaultManager()->setAccessToken("tok-123");
    server->script("app/getHome", ScriptedAnswer::withBody(R"({"success":false,"error":"ERROR_USER_NOT_AUTHORIZED"})"));
    bool loggedOutWhenCalled = false;
    size_t alertsWhenCalled = 0;
    auto outcome = std::make_shared<Outcome>();
    auto request = makeRequest(getHomePath, outcome);
    // This closure replaces the one makeRequest set so it can record the state when it is called.
    // By then the handler must have logged out and shown exactly one alert.
    request->setSuccessCallBack([&](const JSON& answer) {
        loggedOutWhenCalled = !UserManager::defaultManager()->isLogin();
        alertsWhenCalled = UIAlertView::shownAlerts().size();
        outcome->answer = answer;
    });
    request->sendRequest();
    ASSERT_TRUE(waitFor([&] { return outcome->done(); }));
    EXPECT_TRUE(loggedOutWhenCalled);
    ASSERT_EQ(alertsWhenCalled, 1u);
    auto alert = UIAlertView::shownAlerts().front();
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), "用户认证失败，请去登录页面登录");
    EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"确定"});
}

TEST_F(RequestLayerTest, WithoutAnInstalledHandlerARejectedTokenOnlyReachesTheSuccessClosure) {
    // Removes the handler that SetUp installed, so the rejected answer changes no state and shows
    // no alert.
    BaseRequest::setAccessTokenRejectedHandler(nullptr);
    UserManager::defaultManager()->setAccessToken("tok-123");
    Outcome outcome = sendScripted(R"({"success":false,"error":"ERROR_USER_NOT_AUTHORIZED"})");
    ASSERT_TRUE(outcome.answer);
    EXPECT_TRUE(UserManager::defaultManager()->isLogin());
    EXPECT_TRUE(UIAlertView::shownAlerts().empty());
}

TEST_F(RequestLayerTest, IndicatorStaysOnUntilTheLastOverlappingRequestIsHandled) {
    const std::string rejected = R"({"success":false,"error":"ERROR_USER_NOT_AUTHORIZED"})";
    server->script("app/getHome", ScriptedAnswer::withBody(rejected));
    // The first answer comes at once. holdAnswers keeps the second back until open is called, so
    // the two requests overlap.
    auto secondAnswer = holdAnswers("app/getAllCategories", ScriptedAnswer::withBody(rejected));
    auto first = std::make_shared<Outcome>(), second = std::make_shared<Outcome>();
    makeRequest(getHomePath, first)->sendRequest();
    makeRequest(getAllCategoriesPath, second)->sendRequest();
    EXPECT_TRUE(indicatorVisible());
    ASSERT_TRUE(waitFor([&] { return first->done(); }));
    EXPECT_FALSE(second->done());
    // The indicator must stay on after the first request ends and go off only after the second.
    // Each rejected answer shows its own alert, which gives two.
    EXPECT_TRUE(indicatorVisible());
    secondAnswer->open();
    ASSERT_TRUE(waitFor([&] { return second->done(); }));
    EXPECT_FALSE(indicatorVisible());
    EXPECT_EQ(UIAlertView::shownAlerts().size(), 2u);
}

TEST_F(RequestLayerTest, LateAnswerForAScreenThatIsGoneChangesNothing) {
    struct Screen : NSObject {
        int answers = 0;
    };
    auto screen = std::make_shared<Screen>();
    server->script("app/getHome", ScriptedAnswer::delayed(0.2, R"({"success":true})"));
    bool delivered = false;
    {
        auto request = std::make_shared<BaseRequest>();
        request->setPath(getHomePath);
        std::weak_ptr<Screen> weakScreen = screen;
        // The closure holds only a weak_ptr to the screen, so a late answer finds the screen gone
        // and touches nothing.
        request->setSuccessCallBack([weakScreen, &delivered](const JSON&) {
            delivered = true;
            if (auto alive = weakScreen.lock()) ++alive->answers;
        });
        request->sendRequest();
    }  // the caller keeps no reference: the request keeps itself alive
    // Taken after the test drops its own reference; expired() below shows that nothing else kept
    // the screen alive.
    std::weak_ptr<Screen> watch = screen;
    screen.reset();
    ASSERT_TRUE(waitFor([&] { return delivered; }));
    EXPECT_TRUE(watch.expired());
    // The delivered request has left the manager's count.
    EXPECT_EQ(XPNetworkManager::requestCount(), 0);
}

TEST_F(RequestLayerTest, TransportFailuresReachTheFailureClosureWithTheTransportError) {
    // A dropped connection reaches the failure closure with the transport's NSURLErrorDomain
    // error, not requestError.
    server->script("app/getHome", ScriptedAnswer::dropped());
    Outcome dropped = send(getHomePath);
    ASSERT_TRUE(dropped.error);
    EXPECT_EQ(dropped.error->domain, NSURLErrorDomain);

    // Just over the largest answer the session takes.
    server->script("app/getHome",
                   ScriptedAnswer::withBody(std::string(TransportPolicy::kDefaultMaximumBodySize + 1024, ' ') + "{}"));
    // An answer over the maximum body size takes longer to send, so the wait is raised. The
    // fixture is new for each test, so the next test gets the default again.
    answerWait = 60;
    Outcome huge = send(getHomePath);
    ASSERT_TRUE(huge.error);
    EXPECT_EQ(huge.error->domain, NSURLErrorDomain);
    EXPECT_FALSE(indicatorVisible());
}

TEST_F(RequestLayerTest, PlainHttpToAnOutsideHostIsRefused) {
    // Points the base address at a plain http host other than the local test server. The failure
    // carries the App Transport Security error code.
    setenv("CARIVO_API_BASE_URL", "http://api.carivo.invalid/opennews/", 1);
    Outcome outcome = send(getHomePath);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, NSURLErrorDomain);
    EXPECT_EQ(outcome.error->code, NSURLErrorAppTransportSecurityRequiresSecureConnection);
}

TEST(ApiAddresses, DefaultsAreSecureAndPathsAppendWithoutASecondSlash) {
    // With both variables unset, the functions return their built-in defaults, which start with
    // https.
    unsetenv("CARIVO_API_BASE_URL");
    unsetenv("CARIVO_ATTACHMENT_BASE_URL");
    EXPECT_EQ(apiBaseURLString().rfind("https://", 0), 0u);
    EXPECT_TRUE(apiBaseURLString().ends_with("/opennews/"));
    // The base ends with a slash and API paths have none at the start, so plain concatenation
    // gives exactly one slash.
    EXPECT_TRUE((apiBaseURLString() + getHomePath).ends_with("/opennews/app/getHome"));
    EXPECT_EQ(attachmentBaseURLString().rfind("https://", 0), 0u);
    // The attachment base ends with "/files/original" and no slash, so a relative file path is
    // appended right after it.
    EXPECT_TRUE((attachmentBaseURLString() + "x/y.pdf").ends_with("/files/originalx/y.pdf"));
}

}  // namespace

namespace {

TEST_F(RequestLayerTest, AServerThatNeverAnswersEndsInATimeOut) {
    setenv("CARIVO_HTTP_TIMEOUT_SECONDS", "1", 1);  // read as each transfer starts
    // The server takes the request but never answers, so only the one-second timeout can end it.
    server->script("app/getHome", ScriptedAnswer::unanswered());
    Outcome outcome = send(getHomePath);
    // Unset right after the send so later tests get the default timeout.
    unsetenv("CARIVO_HTTP_TIMEOUT_SECONDS");
    ASSERT_TRUE(outcome.error);
    // The timeout reaches the failure closure as NSURLErrorTimedOut and still turns the indicator
    // off.
    EXPECT_EQ(outcome.error->code, NSURLErrorTimedOut);
    EXPECT_FALSE(indicatorVisible());
}

}  // namespace
