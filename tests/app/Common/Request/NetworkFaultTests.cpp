// The request layer against a server that misbehaves in every way a network can: each fault ends in
// exactly one call of a closure with a sensible code, nothing hangs, nothing stored changes and the
// server sees the request at most once.
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

#include "Common/CacheManager.h"
#include "Common/ProjectCategoryItem.h"
#include "Common/ProjectCategoryManager.h"
#include "Common/Request/ApiPaths.h"
#include "Common/Request/BaseRequest.h"
#include "Common/Request/ProjectCategoryListModel.h"
#include "Common/UserManager.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSKeyedArchiver.h"
#include "Foundation/TransportPolicy.h"
#include "support/AppTestCase.h"

namespace {

// The error code expected when the answer is not HTTP at all.
constexpr int64_t kBadServerResponse = -1011;
// Used as expectedCode to mean no error is expected, so the test checks successes instead of an
// error code.
constexpr int64_t kAnswered = 0;  // the success closure ran
// Cache key for the first page. SetUp stores a marker under it, so each fault can show the cached
// page is untouched.
const std::string kFirstPageKey = "homeCacheKeyPre全部";

// Shared with the closures through shared_ptr, so the counts stay valid when a call-back comes
// after the waiting frame has returned. total catches a second call of either kind.
struct Calls {
    int successes = 0;
    int failures = 0;
    std::optional<NSError> error;
    int total() const { return successes + failures; }
};

// Builds one object with 80000 distinct numeric keys after success and error. The case using it
// expects the success closure to run.
std::string hugeKeyedObject() {
    std::string text = R"({"success":false,"error":"")";
    for (int i = 0; i < 80000; ++i) text += ",\"k" + std::to_string(i) + "\":" + std::to_string(i);
    return text + "}";
}

// Each test process registers every case, so the answers (one of them over 16 MB) are made only when
// the case runs.
struct Fault {
    std::string name;
    ScriptedAnswer (*answer)();
    int64_t expectedCode;       // kAnswered, an NSURLErrorDomain code, or the request layer's own
    bool post = false;          // sent as a write after a read left a kept-alive connection behind
    bool refused = false;       // the API address points at a closed port
    bool shortTimeOut = false;  // CARIVO_HTTP_TIMEOUT_SECONDS=1
};

// Shorthand for bytes sent as they stand, status line and headers included.
ScriptedAnswer raw(const std::string& bytes) { return ScriptedAnswer::raw(bytes); }

// A gateway error page with a non-JSON body, status 502 and an HTML content type. It must end in
// the request layer's own error code.
ScriptedAnswer html502() {
    ScriptedAnswer answer = ScriptedAnswer::withBody("<html><body><h1>502 Bad Gateway</h1></body></html>", 502);
    answer.contentType = "text/html";
    return answer;
}

// Transport faults map to an NSURLErrorDomain code. An HTTP answer whose body is not usable JSON
// maps to BaseRequest::requestError()'s code. A slow answer, or a huge one under the cap, still
// reaches the success closure. The flags follow name, answer and code by position: Refused sets
// refused, NeverAnswering sets shortTimeOut and Dropped sets post.
const Fault kFaults[] = {
    {"Refused", [] { return ScriptedAnswer::withBody("{}"); }, NSURLErrorCannotConnectToHost, false, true},
    {"Slow", [] { return ScriptedAnswer::delayed(0.5, R"({"success":false,"error":"busy"})"); }, kAnswered},
    {"NeverAnswering", [] { return ScriptedAnswer::unanswered(); }, NSURLErrorTimedOut, false, false, true},
    {"Dropped", [] { return ScriptedAnswer::dropped(); }, NSURLErrorNetworkConnectionLost, true},
    {"Truncated",
     [] {
         // Declares 400 bytes but the body stops far short of that, so the read ends as a lost
         // connection rather than a parse error.
         return raw("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 400\r\n\r\n{\"success\":tr");
     },
     NSURLErrorNetworkConnectionLost},
    {"GarbageWith200", [] { return ScriptedAnswer::withBody(std::string("\x01\x02\xfe garbage", 11)); },
     BaseRequest::requestError().code},
    {"NotHTTP", [] { return raw("SSH-2.0-OpenSSH_9.2\r\nProtocol mismatch.\r\n"); }, kBadServerResponse},
    {"Html502", [] { return html502(); }, BaseRequest::requestError().code},
    {"OverTheSizeCap",
     [] { return ScriptedAnswer::withBody(std::string(TransportPolicy::kDefaultMaximumBodySize + 1, ' ') + "{}"); },
     NSURLErrorDataLengthExceedsMaximum},
    {"RedirectToOutsideHttp",
     [] { return raw("HTTP/1.1 302 Found\r\nLocation: http://example.org/opennews/\r\nContent-Length: 0\r\n\r\n"); },
     NSURLErrorAppTransportSecurityRequiresSecureConnection},
    {"RedirectLoop", [] { return raw("HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\n\r\n"); },
     NSURLErrorHTTPTooManyRedirects},
    {"InvalidUTF8", [] { return ScriptedAnswer::withBody("{\"success\":true,\"error\":\"\xff\xfe\",\"data\":[]}"); },
     BaseRequest::requestError().code},
    {"HugeKeyedObject", [] { return ScriptedAnswer::withBody(hugeKeyedObject()); }, kAnswered},
};

// Runs once for each entry of kFaults. SetUp stores a known state: a session token, the category
// list from a good fetch and a marker first page in the cache. It keeps their archived bytes so
// the test can compare them after the fault, and finally clears the request log.
class NetworkFaultTest : public AppTestCase, public testing::WithParamInterface<Fault> {
protected:
    void SetUp() override {
        AppTestCase::SetUp();
        registerArchivableClasses();
        UserManager::defaultManager()->setAccessToken("session-kept");
        ASSERT_TRUE(fetchCategories(false));  // the demo list, as start-up stores it
        ArchiveValue::Dictionary firstPage;
        firstPage.set("list", ArchiveValue::Array{"kept"});
        CacheManager::defaultCacheManager()->saveData(firstPage, kFirstPageKey);
        categoriesBefore = storedCategories();
        firstPageBefore = storedFirstPage();
        ASSERT_FALSE(categoriesBefore.empty());
        ASSERT_FALSE(firstPageBefore.empty());
        // Cleared here, so the size check in the test counts only the faulty request.
        server->clearRequests();
    }
    void TearDown() override {
        // Removes the short timeout, so later tests run with the default.
        unsetenv("CARIVO_HTTP_TIMEOUT_SECONDS");
        AppTestCase::TearDown();
    }

    // The category request as start-up sends it: a good answer replaces the stored list.
    bool fetchCategories(bool post) {
        auto calls = std::make_shared<Calls>();
        auto request = std::make_shared<BaseRequest>();
        request->setPath(getAllCategoriesPath);
        // A POST body turns the request into a write.
        if (post) request->setPostParams(JSON{{"accessToken", "session-kept"}});
        // The success closure parses every answer, including a rejected one. The test then checks
        // that the stored file did not change.
        request->setSuccessCallBack([calls](const JSON& answer) {
            ++calls->successes;
            ProjectCategoryListModel().parseWithJsonObject(answer);
        });
        request->setFailureCallBack([calls](const NSError& error) {
            ++calls->failures;
            calls->error = error;
        });
        request->sendRequest();
        // Kept for the test body, which needs the counts after this call has returned.
        lastCalls = calls;
        // The 20-second limit is well above the one-second timeout of NeverAnswering. The result
        // only says that some closure ran, not which one.
        return waitFor([&] { return calls->total() > 0; }, 20);
    }

    static std::string fileContent(const std::optional<std::string>& path) {
        if (!path) return "";
        // Reads at most 1u << 20 = 1048576 bytes. A missing path or file compares as an empty
        // string.
        return NSFileManager::defaultManager().contentsAtPath(*path, 1u << 20).value_or("");
    }
    static std::string storedCategories() { return fileContent(ProjectCategoryManager::categoryArchivePath()); }
    static std::string storedFirstPage() {
        auto stored = CacheManager::defaultCacheManager()->dataFromFileId(kFirstPageKey);
        // Archives the cached value again, so before and after compare as byte strings.
        return stored ? NSKeyedArchiver::archivedDataWithRootObject(*stored).value_or("") : "";
    }

    std::shared_ptr<Calls> lastCalls;
    std::string categoriesBefore, firstPageBefore;
};

// The fault is scripted on the category path and also on /loop, so the redirect loop keeps being
// sent back to /loop. The wait after the first call-back gives any duplicate time to arrive. Then
// the code is checked, the server must have seen at most one request, and the stored list, cached
// page and token must be unchanged.
TEST_P(NetworkFaultTest, OneCallWithASensibleCodeAndNothingStoredChanges) {
    const Fault& fault = GetParam();
    const ScriptedAnswer answer = fault.answer();
    server->script(getAllCategoriesPath, answer);
    server->script("/loop", answer);
    if (fault.shortTimeOut) setenv("CARIVO_HTTP_TIMEOUT_SECONDS", "1", 1);
    if (fault.refused) setenv("CARIVO_API_BASE_URL", "http://127.0.0.1:1/opennews/", 1);
    // A clean read first leaves a pooled connection, so scripts are cleared to let that read
    // succeed. The fault is then scripted again and the log cleared, so only the write is counted.
    if (fault.post) {
        server->clearScripts();
        ASSERT_TRUE(fetchCategories(false));  // leaves a kept-alive connection in the pool
        server->script(getAllCategoriesPath, answer);
        server->clearRequests();
    }

    ASSERT_TRUE(fetchCategories(fault.post)) << "no call-back: the request hangs";
    const auto calls = lastCalls;
    ASSERT_TRUE(waitForBackgroundWork());  // a second call-back would have come by now
    EXPECT_EQ(calls->total(), 1);
    if (fault.expectedCode == kAnswered) {
        EXPECT_EQ(calls->successes, 1);
    } else {
        ASSERT_TRUE(calls->error);
        EXPECT_EQ(calls->error->code, fault.expectedCode) << calls->error->domain;
    }

    // At most one, because a refused connection never reaches the server.
    EXPECT_LE(server->requestsTo(getAllCategoriesPath).size(), 1u);
    EXPECT_EQ(storedCategories(), categoriesBefore);
    EXPECT_EQ(storedFirstPage(), firstPageBefore);
    EXPECT_EQ(UserManager::defaultManager()->accessToken(), "session-kept");
}

// Names each instance after its Fault name, for example Faults/NetworkFaultTest.Refused.
INSTANTIATE_TEST_SUITE_P(Faults, NetworkFaultTest, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& info) { return info.param.name; });

// Reads keep their connections alive; the faults a kept-alive connection brings: the server closes it
// while a request is on its way, closes after every answer without saying so, or stops answering on it.
class KeptAliveConnectionTest : public AppTestCase {
protected:
    // A hang is recorded as a failed expectation, but the counts are still returned so callers can
    // check them.
    std::shared_ptr<Calls> send(const std::string& path, bool post, double timeoutSeconds = 20) {
        auto calls = std::make_shared<Calls>();
        auto request = std::make_shared<BaseRequest>();
        request->setPath(path);
        if (post) request->setPostParams(JSON{{"accessToken", "session-kept"}});
        request->setSuccessCallBack([calls](const JSON&) { ++calls->successes; });
        request->setFailureCallBack([calls](const NSError& error) {
            ++calls->failures;
            calls->error = error;
        });
        request->sendRequest();
        EXPECT_TRUE(waitFor([&] { return calls->total() > 0; }, timeoutSeconds)) << "no call-back: the request hangs";
        return calls;
    }
    // A read answered in full, whose connection stays in the pool; the port it came from.
    int keptAliveReadPort() {
        server->clearRequests();
        EXPECT_EQ(send(getAllCategoriesPath, false)->successes, 1);
        const auto arrived = server->requestsTo(getAllCategoriesPath);
        server->clearRequests();
        return arrived.empty() ? 0 : arrived.back().remotePort;
    }
    // uses limits the drop to one request. The retry test shows normal answers resume after it.
    static ScriptedAnswer droppedOnce() {
        ScriptedAnswer answer = ScriptedAnswer::dropped();
        answer.uses = 1;
        return answer;
    }
    void TearDown() override {
        unsetenv("CARIVO_HTTP_TIMEOUT_SECONDS");
        AppTestCase::TearDown();
    }
};

// The first attempt must come on the pooled port and be dropped. It is then sent once more on a
// fresh connection that gets the normal answer: one success, two arrivals on different ports.
TEST_F(KeptAliveConnectionTest, ReadOnAConnectionClosedBeforeItsAnswerIsSentOnceMoreOnANewOne) {
    const int keptPort = keptAliveReadPort();
    server->script(getAllCategoriesPath, droppedOnce());

    const auto calls = send(getAllCategoriesPath, false);
    ASSERT_TRUE(waitForBackgroundWork());  // a second call-back would have come by now
    EXPECT_EQ(calls->successes, 1);
    EXPECT_EQ(calls->total(), 1);
    const auto arrived = server->requestsTo(getAllCategoriesPath);
    ASSERT_EQ(arrived.size(), 2u);
    EXPECT_EQ(arrived[0].remotePort, keptPort) << "the read did not use the kept-alive connection";
    EXPECT_NE(arrived[1].remotePort, keptPort);
}

// With two drops the resend is dropped too. After two arrivals the layer gives up with a lost
// connection instead of trying a third time.
TEST_F(KeptAliveConnectionTest, ReadClosedAgainOnItsSecondSendFailsWithoutAThird) {
    keptAliveReadPort();
    ScriptedAnswer droppedTwice = droppedOnce();
    droppedTwice.uses = 2;
    server->script(getAllCategoriesPath, droppedTwice);

    const auto calls = send(getAllCategoriesPath, false);
    ASSERT_TRUE(waitForBackgroundWork());
    EXPECT_EQ(calls->total(), 1);
    ASSERT_TRUE(calls->error);
    EXPECT_EQ(calls->error->code, NSURLErrorNetworkConnectionLost);
    EXPECT_EQ(server->requestsTo(getAllCategoriesPath).size(), 2u);
}

// A resend also applies after a redirect. The moved request is dropped once and sent again from
// another port, while the original path is asked only once.
TEST_F(KeptAliveConnectionTest, ReadRedirectedOnAConnectionClosedAfterTheRedirectIsSentOnceMore) {
    keptAliveReadPort();
    server->script(getAllCategoriesPath, ScriptedAnswer::redirect("/opennews/" + getHomePath));
    server->script(getHomePath, droppedOnce());

    const auto calls = send(getAllCategoriesPath, false);
    ASSERT_TRUE(waitForBackgroundWork());
    EXPECT_EQ(calls->successes, 1);
    EXPECT_EQ(calls->total(), 1);
    EXPECT_EQ(server->requestsTo(getAllCategoriesPath).size(), 1u);
    const auto moved = server->requestsTo(getHomePath);
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_NE(moved[0].remotePort, moved[1].remotePort);
}

// The write must not use the pooled read port. A drop on it fails at once with a single arrival.
TEST_F(KeptAliveConnectionTest, WriteAfterAReadGoesOnANewConnectionAndIsNeverResent) {
    const int keptPort = keptAliveReadPort();
    server->script(getAllCategoriesPath, droppedOnce());

    const auto calls = send(getAllCategoriesPath, true);
    ASSERT_TRUE(waitForBackgroundWork());
    EXPECT_EQ(calls->total(), 1);
    ASSERT_TRUE(calls->error);
    EXPECT_EQ(calls->error->code, NSURLErrorNetworkConnectionLost);
    const auto arrived = server->requestsTo(getAllCategoriesPath);
    ASSERT_EQ(arrived.size(), 1u) << "the write was resent";
    EXPECT_NE(arrived[0].remotePort, keptPort);
}

// Every read must still succeed. A read that hits a connection the server has just closed may be
// sent again, so six reads may reach the server between 6 and 12 times.
TEST_F(KeptAliveConnectionTest, ServerClosingAfterEveryAnswerWithoutSayingSoLosesNoAnswer) {
    const std::string body = R"({"success":true,"error":"","data":[]})";
    server->script(getAllCategoriesPath,
                   ScriptedAnswer::raw("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                       std::to_string(body.size()) + "\r\n\r\n" + body));
    constexpr int kReads = 6;
    for (int i = 0; i < kReads; ++i) {
        const auto calls = send(getAllCategoriesPath, false);
        EXPECT_EQ(calls->successes, 1) << "read " << i;
    }
    const auto writeCalls = send(getAllCategoriesPath, true);
    ASSERT_TRUE(waitForBackgroundWork());
    EXPECT_EQ(writeCalls->successes, 1);
    // A read sent just before the server closed its connection may reach it twice; a write only once.
    size_t reads = 0, writes = 0;
    // Counts each arrival by its method.
    for (const auto& request : server->requestsTo(getAllCategoriesPath)) ++(request.method == "POST" ? writes : reads);
    EXPECT_GE(reads, static_cast<size_t>(kReads));
    EXPECT_LE(reads, static_cast<size_t>(2 * kReads));
    EXPECT_EQ(writes, 1u);
}

// A stalled kept-alive connection is not handled like a closed one. After the one-second timeout
// the request fails with NSURLErrorTimedOut and is not sent again.
TEST_F(KeptAliveConnectionTest, StalledKeptAliveConnectionTimesOutWithoutAResend) {
    keptAliveReadPort();
    server->script(getAllCategoriesPath, ScriptedAnswer::unanswered());
    setenv("CARIVO_HTTP_TIMEOUT_SECONDS", "1", 1);

    const auto calls = send(getAllCategoriesPath, false);
    ASSERT_TRUE(waitForBackgroundWork());
    EXPECT_EQ(calls->total(), 1);
    ASSERT_TRUE(calls->error);
    EXPECT_EQ(calls->error->code, NSURLErrorTimedOut);
    EXPECT_EQ(server->requestsTo(getAllCategoriesPath).size(), 1u);
}

}  // namespace
