/*
 * Tests the platform test server: its addresses, the fallback answers for unknown endpoints and
 * paths, scripted answers that replace, delay, hold, drop or never send a reply, shutdown with
 * requests in flight, restart, and the request record. Scripts are keyed by endpoint name or by a
 * full path and stay in place until clearScripts. Requests are recorded even while their answer is
 * held, and waitForRequests relies on this. Further cases cover the ordered answer envelope, how
 * user policies treat tokens from form or JSON bodies while ignoring them in the query, body caps
 * per kind of endpoint, and the recorder's limits.
 */
#include <chrono>
#include <future>
#include <thread>

#include "ApiAnswer.h"
#include "RequestBodyParser.h"
#include "RequestRecorder.h"
#include "ServerTestCase.h"
#include "UserStore.h"

namespace {

using nlohmann::json;

// Waits (bounded) until the server has seen `count` requests to `endpoint`.
bool waitForRequests(const PlatformServer& server, const std::string& endpoint, size_t count) {
    // Polls every 5 ms for up to 10 seconds; returning false lets the caller fail through ASSERT
    // instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.requestsTo(endpoint).size() < count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace

class PlatformServerTest : public ServerTestCase {};

TEST_F(PlatformServerTest, AddressesUseTheBoundPort) {
    EXPECT_EQ(server.port(), port);
    EXPECT_EQ(server.baseURL(), "http://127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(server.apiBaseURL(), server.baseURL() + "/opennews/");
    EXPECT_EQ(server.attachmentBaseURL(), server.baseURL() + "/files/original");
}

TEST_F(PlatformServerTest, UnknownEndpointsAnswerNotImplemented) {
    // An unknown name under app/ gets a success:false envelope, even when it begins with a real
    // endpoint's name; a path outside the API gets a plain 404.
    for (const char* endpoint : {"app/getCharityFundNoSuchThing", "app/noSuchThing"}) {
        json answer = getJSON(endpoint);
        EXPECT_EQ(answer["success"], false);
        EXPECT_EQ(answer["error"], "ERROR_NOT_IMPLEMENTED");
    }
    auto missing = client().Get("/no/such/page");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST_F(PlatformServerTest, ScriptedAnswerReplacesTheEndpointUntilCleared) {
    // A scripted body need not be JSON: the status and body go out as given, under the JSON
    // content type.
    server.script("app/getHome", ScriptedAnswer::withBody("{not json", 503));
    auto scripted = client().Get(apiPath("app/getHome"));
    ASSERT_TRUE(scripted);
    EXPECT_EQ(scripted->status, 503);
    EXPECT_EQ(scripted->body, "{not json");
    EXPECT_EQ(scripted->get_header_value("Content-Type"), "application/json");

    // Scripts apply per endpoint, so other endpoints keep their own answers.
    auto other = getJSON("app/getAllCategories");
    EXPECT_EQ(other["success"], true);

    server.clearScripts();
    EXPECT_EQ(getJSON("app/getHome")["success"], true);
}

TEST_F(PlatformServerTest, ScriptsCanAnswerErrorEnvelopesAndNonAPIPaths) {
    server.script("app/getHome", ScriptedAnswer::withBody(R"({"success":false,"error":"ERROR_USER_NOT_AUTHORIZED"})"));
    EXPECT_EQ(getJSON("app/getHome")["error"], "ERROR_USER_NOT_AUTHORIZED");

    auto gone = ScriptedAnswer::withBody("gone", 404);
    // contentType can be changed on the answer before it is handed to script.
    gone.contentType = "text/plain";
    // A script keyed by a full path also replaces answers outside the API prefix.
    server.script("/images/project-1001.png", gone);
    auto picture = client().Get("/images/project-1001.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 404);
}

TEST_F(PlatformServerTest, DelayedAnswerStillArrives) {
    // delayed sends the given body after a pause; slowed keeps the endpoint's own answer and only
    // holds it back, so its data still lists categories.
    server.script("app/getHome", ScriptedAnswer::delayed(0.2, R"({"success":true,"error":"","late":true})"));
    json answer = getJSON("app/getHome");
    EXPECT_EQ(answer["late"], true);

    server.script("app/getAllCategories", ScriptedAnswer::slowed(0.1));
    EXPECT_FALSE(getJSON("app/getAllCategories")["data"].empty());
}

TEST_F(PlatformServerTest, AHeldAnswerGoesOutOnlyOnceItsGateOpens) {
    auto gate = std::make_shared<AnswerGate>();
    // held with only a gate lets the endpoint answer for itself once the gate opens; heldBy
    // attaches the same gate to a scripted body, so one open releases both.
    server.script("app/getAllCategories", ScriptedAnswer::held(gate));
    server.script("app/getHome", ScriptedAnswer::withBody(R"({"success":true,"late":true})").heldBy(gate));
    // Each request runs on its own thread, so the main thread can check that they wait while it
    // goes on.
    auto categories = std::async(std::launch::async, [this] { return client().Get(apiPath("app/getAllCategories")); });
    auto home = std::async(std::launch::async, [this] { return client().Get(apiPath("app/getHome")); });
    // Waiting until both requests are recorded makes sure they reached the gate before the checks
    // below.
    ASSERT_TRUE(waitForRequests(server, "app/getAllCategories", 1));
    ASSERT_TRUE(waitForRequests(server, "app/getHome", 1));
    EXPECT_EQ(getJSON("app/getHomeProjects")["success"], true) << "held requests do not block others";
    // No reply within 100 ms is taken to show that the gate is holding the request.
    EXPECT_EQ(home.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
        << "answered through a shut gate";

    gate->open();
    auto categoriesAnswer = categories.get();
    ASSERT_TRUE(categoriesAnswer);
    EXPECT_FALSE(json::parse(categoriesAnswer->body)["data"].empty()) << "the endpoint's own answer";
    auto homeAnswer = home.get();
    ASSERT_TRUE(homeAnswer);
    EXPECT_EQ(json::parse(homeAnswer->body)["late"], true);
    EXPECT_EQ(getJSON("app/getHome")["late"], true) << "an open gate lets the next request straight through";
}

TEST_F(PlatformServerTest, DroppedConnectionGivesTheClientNoAnswer) {
    server.script("app/getHome", ScriptedAnswer::dropped());
    auto result = client().Get(apiPath("app/getHome"));
    // A dropped connection gives the client an empty result, yet the request is still recorded
    // once.
    EXPECT_FALSE(result);
    EXPECT_EQ(server.requestsTo("app/getHome").size(), 1u);

    // The server keeps serving other requests.
    EXPECT_EQ(getJSON("app/getAllCategories")["success"], true);
}

TEST_F(PlatformServerTest, StopReturnsWhileRequestsAreHeld) {
    // Three ways of keeping a request waiting: never answered, answered after a long delay, and
    // held by a gate nobody opens.
    server.script("app/getHome", ScriptedAnswer::unanswered());
    server.script("app/getAllCategories", ScriptedAnswer::delayed(600, "{}"));
    server.script("/images/project-1001.png", ScriptedAnswer::held(std::make_shared<AnswerGate>()));
    auto held = std::async(std::launch::async, [this] { return client().Get(apiPath("app/getHome")); });
    auto slow = std::async(std::launch::async, [this] { return client().Get(apiPath("app/getAllCategories")); });
    auto gated = std::async(std::launch::async, [this] { return client().Get("/images/project-1001.png"); });
    ASSERT_TRUE(waitForRequests(server, "app/getHome", 1));
    ASSERT_TRUE(waitForRequests(server, "app/getAllCategories", 1));
    ASSERT_TRUE(waitForRequests(server, "/images/project-1001.png", 1));
    EXPECT_EQ(getJSON("app/getHomeProjects")["success"], true) << "held requests do not block others";

    server.stop();  // would hang here if held requests were not released

    EXPECT_FALSE(server.isRunning());
    // Each waiting client gets no answer once the server has stopped.
    EXPECT_FALSE(held.get());
    EXPECT_FALSE(slow.get());
    EXPECT_FALSE(gated.get());
}

TEST_F(PlatformServerTest, StopReturnsWithAnIdleKeepAliveConnection) {
    // The keep-alive client leaves its connection open and idle, and stop must still return.
    httplib::Client http("127.0.0.1", port);
    http.set_keep_alive(true);
    auto result = http.Get(apiPath("app/getHome"));
    ASSERT_TRUE(result);
    server.stop();
    EXPECT_FALSE(server.isRunning());
}

TEST_F(PlatformServerTest, ServerCanBeStartedAgainAfterStop) {
    server.stop();
    // start returns the bound port, checked here to be positive, and it replaces the fixture's
    // port.
    port = server.start();
    ASSERT_GT(port, 0);
    EXPECT_EQ(getJSON("app/getHome")["success"], true);
}

TEST_F(PlatformServerTest, RecordsEveryRequestWithDecodedParameters) {
    // searchText holds non-ASCII text and a space, which the client percent-encodes in the query.
    auto get = client().Get(apiPath("app/getCharityProjectsByCategory"),
                            httplib::Params{{"categoryName", "ALL"}, {"searchText", "儿童 助学"}, {"pageStart", "1"}},
                            httplib::Headers{{"X-Test", "yes"}});
    ASSERT_TRUE(get);
    json body = {{"phone", UserStore::demoPhone}, {"password", "x"}};
    auto post = client().Post(apiPath("app/passwordLogin"), body.dump(), "application/json");
    ASSERT_TRUE(post);

    // Only the two requests above are recorded, in the order they arrived.
    auto all = server.requests();
    ASSERT_EQ(all.size(), 2u);
    const RecordedRequest& list = all[0];
    EXPECT_EQ(list.method, "GET");
    EXPECT_EQ(list.path, "/opennews/app/getCharityProjectsByCategory");
    EXPECT_NE(list.query.find("pageStart=1"), std::string::npos);
    EXPECT_EQ(list.query.find("儿童"), std::string::npos) << "the raw query stays percent-encoded";
    EXPECT_EQ(list.param("searchText"), "儿童 助学");
    EXPECT_EQ(list.param("categoryName"), "ALL");
    // Header lookup ignores case: the request sent X-Test and it is found as x-test.
    EXPECT_EQ(list.header("x-test"), "yes");
    EXPECT_TRUE(list.body.empty());

    const RecordedRequest& login = all[1];
    EXPECT_EQ(login.method, "POST");
    EXPECT_TRUE(login.query.empty());
    EXPECT_EQ(json::parse(login.body), body);
    EXPECT_EQ(login.header("Content-Type"), "application/json");

    // requestsTo matches by endpoint name, not by the full path.
    ASSERT_EQ(server.requestsTo("app/passwordLogin").size(), 1u);
    EXPECT_TRUE(server.requestsTo("app/getHome").empty());
    server.clearRequests();
    EXPECT_TRUE(server.requests().empty());
}

// Every answer opens with the same envelope, in this key order, and the result comes after it.
TEST(ApiAnswerTest, EnvelopesKeepTheirKeysInOrder) {
    struct Case {
        nlohmann::ordered_json answer;
        std::string text;
    };
    // ordered_json keeps insertion order, so the dumped text shows success first, then error, then
    // data when one is given; refusal sets success true alongside a non-empty error.
    const Case cases[] = {
        {ApiAnswer::success(), R"({"success":true,"error":""})"},
        {ApiAnswer::success(true), R"({"success":true,"error":"","data":true})"},
        {ApiAnswer::success({{"id", "7"}, {"name", "n"}}),
         R"({"success":true,"error":"","data":{"id":"7","name":"n"}})"},
        {ApiAnswer::failure("E"), R"({"success":false,"error":"E"})"},
        {ApiAnswer::refusal("E"), R"({"success":true,"error":"E"})"},
        {ApiAnswer::refusal("E", false), R"({"success":true,"error":"E","data":false})"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.answer.dump(), c.text);
}

TEST(PlatformServerUserPolicyTest, EndpointsThatNeedAUserRejectUnknownTokens) {
    PlatformServer server;
    // Echoes the id of the user the server resolved from the token, or an empty string for a
    // guest.
    auto echoUser = [](const EndpointRequest& request) {
        auto answer = ApiAnswer::success();
        answer["user"] = request.user ? request.user->id : "";
        return answer;
    };
    // Required needs a valid token, Optional accepts none but refuses a bad one, and None ignores
    // the token.
    server.endpoints().add("app/testRequired", UserPolicy::Required, echoUser);
    server.endpoints().add("app/testOptional", UserPolicy::Optional, echoUser);
    server.endpoints().add("app/testOpen", UserPolicy::None, echoUser);
    const int port = server.start();
    ASSERT_GT(port, 0);
    const std::string token = server.users().passwordLogin(UserStore::demoPhone, UserStore::demoPassword).accessToken;

    struct Case {
        std::string endpoint, token;
        bool accepted;
    };
    const Case cases[] = {
        {"app/testRequired", token, true}, {"app/testRequired", "", false}, {"app/testRequired", "bogus", false},
        {"app/testOptional", token, true}, {"app/testOptional", "", true},  {"app/testOptional", "bogus", false},
        {"app/testOpen", "bogus", true},
    };
    httplib::Client http("127.0.0.1", port);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endpoint + " token '" + c.token + "'");
        // The token goes in a multipart form field in one pass and in a JSON body in the other,
        // and both must be read the same way.
        httplib::MultipartFormDataItems form{{"accessToken", c.token, "", ""}};
        for (bool inJSON : {false, true}) {
            auto result =
                inJSON ? http.Post("/opennews/" + c.endpoint, json{{"accessToken", c.token}}.dump(), "application/json")
                       : http.Post("/opennews/" + c.endpoint, form);
            ASSERT_TRUE(result);
            json answer = json::parse(result->body);
            EXPECT_EQ(answer["success"], c.accepted);
            EXPECT_EQ(answer["error"], c.accepted ? "" : "ERROR_USER_NOT_AUTHORIZED");
        }
    }

    // A token in the address is never read, so that none has to travel in one: without one in the body
    // the caller is a guest.
    const std::string query = "?accessToken=" + token;
    for (const auto& [endpoint, guestAccepted] :
         {std::pair{"app/testRequired", false}, std::pair{"app/testOptional", true}}) {
        SCOPED_TRACE(endpoint);
        for (bool post : {true, false}) {
            const std::string target = "/opennews/" + std::string(endpoint) + query;
            auto result = post ? http.Post(target, "{}", "application/json") : http.Get(target);
            ASSERT_TRUE(result);
            json answer = json::parse(result->body);
            EXPECT_EQ(answer["success"], guestAccepted);
            // value falls back to an empty string when a refused answer has no user key.
            EXPECT_EQ(answer.value("user", ""), "");
        }
    }
}

// Bodies read in linear time whatever their shape; each kind of endpoint refuses bodies over its cap.
TEST_F(PlatformServerTest, RequestBodiesAreParsedWhateverTheirWidthAndCappedPerEndpoint) {
    nlohmann::json wide = nlohmann::json::object();
    // Phone and password sit after 4000 other keys and must still be found.
    for (int i = 0; i < 4000; ++i) wide["k" + std::to_string(i)] = i;
    wide["phone"] = UserStore::demoPhone;
    wide["password"] = UserStore::demoPassword;
    EXPECT_EQ(postJSON("app/passwordLogin", wide)["error"], "");

    auto withDuplicate =
        client().Post(apiPath("app/passwordLogin"), R"({"phone":"1","password":"carivo123","phone":"13800000000"})",
                      "application/json");
    ASSERT_TRUE(withDuplicate);
    EXPECT_EQ(nlohmann::json::parse(withDuplicate->body)["error"], "");  // the last value counts

    // A value nested 100 arrays deep is refused with ERROR_INVALID_PARAMETERS rather than parsed.
    const std::string tooDeep = R"({"phone":)" + std::string(100, '[') + std::string(100, ']') + "}";
    auto deep = client().Post(apiPath("app/passwordLogin"), tooDeep, "application/json");
    ASSERT_TRUE(deep);
    EXPECT_EQ(nlohmann::json::parse(deep->body)["error"], "ERROR_INVALID_PARAMETERS");

    struct Case {
        std::string path;
        size_t bytes;
        int status;
    };
    // Each cap is tested at its edge: exactly the API cap passes and one byte more gives 413;
    // uploads and other paths have caps of their own, and a body over the overall cap is refused.
    const Case cases[] = {
        {apiPath("app/passwordLogin"), RequestBodyParser::maxAPIBodyBytes, 200},
        {apiPath("app/passwordLogin"), RequestBodyParser::maxAPIBodyBytes + 1, 413},
        {apiPath("app/updateMyPicture"), RequestBodyParser::maxUploadBodyBytes, 200},
        {"/help.html", RequestBodyParser::maxOtherBodyBytes + 1, 413},
        {apiPath("app/passwordLogin"), RequestBodyParser::maxBodyBytes + 1, 413},  // refused unread
    };
    for (const auto& c : cases) {
        // Bodies are spaces sent as JSON; only their size decides the status.
        auto result = client().Post(c.path, std::string(c.bytes, ' '), "application/json");
        ASSERT_TRUE(result) << c.path << " " << c.bytes;
        EXPECT_EQ(result->status, c.status) << c.path << " " << c.bytes;
    }
}

TEST_F(PlatformServerTest, TheRequestRecordKeepsOnlyTheLatestRequests) {
    RequestRecorder recorder;
    // Adding five more than maxRequests drops the five oldest, so /p0 to /p4 are gone.
    for (size_t i = 0; i < RequestRecorder::maxRequests + 5; ++i)
        recorder.add(RecordedRequest{.method = "GET", .path = "/p" + std::to_string(i)});
    auto kept = recorder.all();
    ASSERT_EQ(kept.size(), RequestRecorder::maxRequests);
    EXPECT_EQ(kept.front().path, "/p5");
    EXPECT_EQ(kept.back().path, "/p" + std::to_string(RequestRecorder::maxRequests + 4));

    // Each body is just over a third of maxBodyBytes, so three of them would exceed the byte
    // budget and only the latest two are kept.
    const std::string body(RequestRecorder::maxBodyBytes / 3 + 1, 'x');
    for (int i = 0; i < 4; ++i) recorder.add(RecordedRequest{.method = "POST", .path = "/big", .body = body});
    EXPECT_EQ(recorder.withPath("/big").size(), 2u);
    recorder.clear();
    EXPECT_TRUE(recorder.all().empty());
}

TEST_F(PlatformServerTest, RawRepliesGoOutAsTheyAre) {
    // raw sends the given bytes as the whole HTTP reply, status line and headers included.
    server.script("app/getHome", ScriptedAnswer::raw("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"));
    auto result = client().Get(apiPath("app/getHome"));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, "hello");
}
