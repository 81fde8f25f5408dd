// The request road of one list page (build, send over loopback, decode, fill the models; 20 projects)
// against a bare libcurl GET of the same address with the same headers, then a JSON parse of the body.
// Both talk to the same local platform; "ratio" is the app's time over the bare one, the two taken in
// turn in every iteration so that a busy machine slows them alike. The app's reads keep their connection
// alive; the bare client either keeps its connection alive too (the first benchmark) or opens a fresh one
// each time (the second), as the app's writes do.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <curl/curl.h>
#include <memory>
#include <string>

#include "Common/Request/ApiPaths.h"
#include "Common/Request/ProjectListModel.h"
#include "Common/Request/ProjectListRequest.h"
#include "Foundation/NSJSONSerialization.h"
#include "Foundation/NSRunLoop.h"
#include "PlatformServer.h"
#include "support/BenchSupport.h"

namespace {

constexpr int64_t kPageSize = 20;
constexpr double kAnswerTimeoutSeconds = 10;

// One page through the app's own request and models; the number of projects filled, or -1 on failure.
int64_t loadPageThroughApp() {
    int64_t projects = -1;
    bool answered = false;
    auto request = std::make_shared<ProjectListRequest>("", "", 1, kPageSize, "");
    request->setSuccessCallBack([&](const JSON& answer) {
        ProjectListModel page;
        if (page.parseWithJsonObject(answer)) projects = static_cast<int64_t>(page.data.size());
        answered = true;
    });
    request->setFailureCallBack([&](const NSError&) { answered = true; });
    request->sendRequest();
    NSRunLoop::main().runUntil([&] { return answered; }, kAnswerTimeoutSeconds);
    return projects;
}

size_t appendBody(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// A libcurl handle that asks for one address with the headers the app sent, keeping its connection.
class BareClient {
public:
    BareClient(const std::string& address, const RecordedRequest& appRequest, bool freshConnections)
        : easy_(curl_easy_init()) {
        for (const auto& [name, value] : appRequest.headers) {
            if (name == "Host" || name == "Accept-Encoding" || name == "Content-Length") continue;
            headers_ = curl_slist_append(headers_, (name + ": " + value).c_str());
        }
        curl_easy_setopt(easy_, CURLOPT_URL, address.c_str());
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, appRequest.header("Accept-Encoding").c_str());
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &appendBody);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &body_);
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        if (freshConnections) {
            curl_easy_setopt(easy_, CURLOPT_FRESH_CONNECT, 1L);
            curl_easy_setopt(easy_, CURLOPT_FORBID_REUSE, 1L);
        }
    }
    ~BareClient() {
        curl_easy_cleanup(easy_);
        curl_slist_free_all(headers_);
    }
    BareClient(const BareClient&) = delete;
    BareClient& operator=(const BareClient&) = delete;

    // The number of projects in the parsed answer, or -1 on failure.
    int64_t loadPage() {
        body_.clear();
        if (curl_easy_perform(easy_) != CURLE_OK) return -1;
        const JSON answer = JSON::parse(body_, nullptr, false);
        if (answer.is_discarded() || !answer.contains("data") || !answer["data"].is_array()) return -1;
        return static_cast<int64_t>(answer["data"].size());
    }

private:
    CURL* easy_;
    curl_slist* headers_ = nullptr;
    std::string body_;
};

void runRequestRoad(benchmark::State& state, bool bareFreshConnections) {
    bench::SilencedStderr silenced;
    bench::BenchmarkHome home;
    if (!home.ready()) return state.SkipWithError("cannot create a temporary app home");
    NSRunLoop::main().adoptCurrentThreadAsMain();
    PlatformServer server;
    if (server.start() <= 0) return state.SkipWithError("cannot start the local platform server");
    setenv("CARIVO_API_BASE_URL", server.apiBaseURL().c_str(), 1);

    // The app's first request shows the address and headers the bare client repeats.
    if (loadPageThroughApp() < 0) return state.SkipWithError("the app's request failed");
    const auto sent = server.requestsTo(getCharityProjectsByCategoryPath);
    if (sent.empty()) return state.SkipWithError("the server saw no list request");
    BareClient bare(server.baseURL() + sent.back().path + "?" + sent.back().query, sent.back(), bareFreshConnections);
    if (bare.loadPage() < 0) return state.SkipWithError("the bare request failed");

    double appSeconds = 0;
    double bareSeconds = 0;
    int64_t projects = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        projects = loadPageThroughApp();
        appSeconds += bench::secondsSince(start);

        start = std::chrono::steady_clock::now();
        const int64_t bareProjects = bare.loadPage();
        bareSeconds += bench::secondsSince(start);
        if (projects < 0 || bareProjects != projects) return state.SkipWithError("the two answers differ");
    }
    server.stop();
    NSRunLoop::main().runPending();
    const double iterations = static_cast<double>(state.iterations());
    state.counters["projects"] = static_cast<double>(projects);
    state.counters["appMs"] = iterations > 0 ? appSeconds * 1000 / iterations : 0;
    state.counters["bareMs"] = iterations > 0 ? bareSeconds * 1000 / iterations : 0;
    state.counters["ratio"] = bareSeconds > 0 ? appSeconds / bareSeconds : 0;
}
void BM_RequestRoadOverBareCurl(benchmark::State& state) { runRequestRoad(state, false); }
void BM_RequestRoadOverBareCurlFreshConnections(benchmark::State& state) { runRequestRoad(state, true); }
BENCHMARK(BM_RequestRoadOverBareCurl)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RequestRoadOverBareCurlFreshConnections)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
