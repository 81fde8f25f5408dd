/*
 * Exercises the URL session layer end to end against local servers: the fixture's httplib server
 * answers echo, redirect, error, empty and sized routes, RawReplyServer sends exact bytes with
 * chosen pauses, and SilentServer takes connections it never answers. Tests build a request, run a
 * data or download task and wait on a CompletionRecorder. The completion holds the recorder by
 * shared_ptr and stores its arguments, the calling thread and, for downloads, the file's content
 * read during the call. Tests then check status, body, error code, request counts, temporary files
 * and thread counts. Death tests run in a child process to check that exit and
 * URLSessionEngine::shutdownAll stop workers without running completions.
 */
#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Foundation/NSRunLoop.h"
#include "Foundation/NSURLSession.h"
#include "Foundation/URLSessionEngine.h"
#include "support/Compressed.h"
#include "support/DownloadsInFlight.h"

namespace {

// Default bound for waiting on completions, connections and run-loop conditions, so a hang becomes
// a failed expectation instead of a stuck run.
constexpr double kWait = 60;  // seconds; only reached when something is broken

// What a completion was called with, and how often. Shared with the completion, so a late
// call after a failed test touches nothing that is gone.
class CompletionRecorder : public std::enable_shared_from_this<CompletionRecorder> {
public:
    // The lambda owns a shared_ptr to the recorder, so the recorder lives as long as the session
    // keeps the completion. The recorder must itself be owned by a shared_ptr, as makeRecorder
    // ensures; otherwise shared_from_this throws.
    DataTaskCompletion dataCompletion() {
        return [self = shared_from_this()](std::optional<std::string> data, std::shared_ptr<NSURLResponse> response,
                                           std::optional<NSError> error) {
            self->record(std::move(data), std::move(response), std::move(error));
        };
    }

    // Records the path and the file's content while the completion runs.
    DownloadTaskCompletion downloadCompletion() {
        return [self = shared_from_this()](std::optional<std::string> path, std::shared_ptr<NSURLResponse> response,
                                           std::optional<NSError> error) {
            // A failed download passes no path, so no file is read and fileContent stays empty.
            if (path) {
                std::ifstream file(*path, std::ios::binary);
                std::stringstream content;
                content << file.rdbuf();
                // The content is stored under the lock before record increments the count, so a
                // test woken by waitForCall always finds the content already set.
                std::lock_guard lock(self->mutex_);
                self->fileContent_ = content.str();
            }
            self->record(std::move(path), std::move(response), std::move(error));
        };
    }

    // Returns false if no call arrived within the given seconds. The predicate also covers a call
    // that came before the wait began, and spurious wakeups.
    bool waitForCall(double seconds = kWait) {
        std::unique_lock lock(mutex_);
        return called_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return calls_ > 0; });
    }
    int calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::optional<std::string> value() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    std::shared_ptr<NSHTTPURLResponse> response() const {
        std::lock_guard lock(mutex_);
        // Null when there was no response or when it is not an HTTP response.
        return std::dynamic_pointer_cast<NSHTTPURLResponse>(response_);
    }
    std::optional<NSError> error() const {
        std::lock_guard lock(mutex_);
        return error_;
    }
    // Gives 0 when there was no error, so tests can compare codes without checking the optional
    // first.
    int64_t errorCode() const {
        const auto e = error();
        return e ? e->code : 0;
    }
    std::string fileContent() const {
        std::lock_guard lock(mutex_);
        return fileContent_;
    }
    std::thread::id calledOnThread() const {
        std::lock_guard lock(mutex_);
        return calledOnThread_;
    }

private:
    // Each call overwrites the fields, so after a second call the recorder shows the later one.
    // The count is what lets tests detect a duplicate delivery.
    void record(std::optional<std::string> value, std::shared_ptr<NSURLResponse> response,
                std::optional<NSError> error) {
        {
            std::lock_guard lock(mutex_);
            ++calls_;
            value_ = std::move(value);
            response_ = std::move(response);
            error_ = std::move(error);
            calledOnThread_ = std::this_thread::get_id();
        }
        // Notified after the lock is released, so a woken waiter can take the mutex at once.
        called_.notify_all();
    }

    mutable std::mutex mutex_;
    std::condition_variable called_;
    int calls_ = 0;
    std::optional<std::string> value_;
    std::shared_ptr<NSURLResponse> response_;
    std::optional<NSError> error_;
    std::string fileContent_;
    std::thread::id calledOnThread_;
};

// The only way this file creates recorders, which gives them the shared ownership that
// dataCompletion and downloadCompletion need.
std::shared_ptr<CompletionRecorder> makeRecorder() { return std::make_shared<CompletionRecorder>(); }

// A socket listening on 127.0.0.1 at a port of the system's choosing, which `port` receives.
int listenOnLoopback(int& port) {
    // The address is zeroed, so its port is 0 and bind picks a free ephemeral port. getsockname
    // then reads the chosen port back into the same struct.
    const int listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listening, reinterpret_cast<sockaddr*>(&address), length);
    ::listen(listening, 8);
    ::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length);
    // ntohs turns the network-order port into a host integer, for example for use in the URL.
    port = ntohs(address.sin_port);
    return listening;
}

// A listening socket on 127.0.0.1 that never accepts: connections complete in the kernel and
// then nothing is ever answered.
class SilentServer {
public:
    // The port is fixed once the socket exists. The destructor's close makes later connections to
    // that port fail, which ClosedPortCannotConnect relies on.
    SilentServer() { socket_ = listenOnLoopback(port_); }
    ~SilentServer() { ::close(socket_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/silent"; }
    // True once a connection waits in the backlog.
    bool waitForConnection(double seconds) {
        pollfd entry{socket_, POLLIN, 0};
        // A listening socket becomes readable when a connection sits in its accept queue. poll
        // returns 1 in that case and 0 on timeout.
        return ::poll(&entry, 1, static_cast<int>(seconds * 1000)) == 1;
    }

private:
    int socket_ = -1;
    int port_ = 0;
};

// Both the sized route and the tests build bodies from this, so an expected body matches the bytes
// the server sent.
std::string streamedBody(size_t size) { return std::string(size, 'x'); }

class URLSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.Get("/echo",
                    [this](const httplib::Request& request, httplib::Response& response) { echo(request, response); });
        server_.Post("/echo",
                     [this](const httplib::Request& request, httplib::Response& response) { echo(request, response); });
        server_.Put("/echo",
                    [this](const httplib::Request& request, httplib::Response& response) { echo(request, response); });
        server_.Delete(
            "/echo", [this](const httplib::Request& request, httplib::Response& response) { echo(request, response); });
        server_.Get("/redirect-localhost", [this](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("http://localhost:" + std::to_string(port_) + "/echo", 307);
        });
        server_.Get("/fail", [](const httplib::Request&, httplib::Response& response) {
            response.status = 500;
            response.set_content("{\"error\":\"boom\"}", "application/json");
        });
        server_.Get("/empty", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("", "text/plain");
        });
        server_.Get("/redirect-out", [](const httplib::Request&, httplib::Response& response) {
            // A plain-HTTP target on a non-loopback host, used to check that such a redirect is
            // refused.
            response.set_redirect("http://example.invalid/landing", 302);
        });
        server_.Get("/redirect-in", [](const httplib::Request&, httplib::Response& response) {
            // A relative redirect back to the same server, with a query string that shows up in
            // the final response URL.
            response.set_redirect("/echo?from=redirect", 302);
        });
        server_.Post("/see-other",
                     [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/echo", 303); });
        // Redirects to itself without end, so the client has to stop with a too-many-redirects
        // error.
        server_.Get("/loop",
                    [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/loop", 302); });
        server_.Get("/sized",
                    [](const httplib::Request& request, httplib::Response& response) { sized(request, response); });
        server_.Get("/file.bin", [](const httplib::Request&, httplib::Response& response) {
            // The explicit length of 10 keeps the embedded NUL byte; building the string from the
            // literal alone would stop at it.
            response.set_content(std::string("file\0bytes", 10), "application/octet-stream");
        });
        // One request per connection: no idle keep-alive connection delays stop().
        server_.set_keep_alive_max_count(1);
        // bind_to_any_port returns the port the system chose; url() and the localhost redirect use
        // it.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }

    // stop makes listen_after_bind return, so the join cannot block on the listening loop.
    void TearDown() override {
        server_.stop();
        thread_.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::shared_ptr<NSMutableURLRequest> request(const std::string& path) const {
        return NSMutableURLRequest::requestWithURL(NSURL::URLWithString(url(path)));
    }
    // Counts only requests that reached /echo, since echo is the only handler that increments it.
    int requestCount() const { return requests_.load(); }

    // Runs a data task on the session and waits for its completion.
    static std::shared_ptr<CompletionRecorder> load(
        const std::shared_ptr<NSURLRequest>& request,
        const std::shared_ptr<NSURLSession>& session = NSURLSession::sharedSession()) {
        // The completion is created before resume, so a result delivered at once is still
        // recorded. The wait uses EXPECT, not ASSERT: on timeout the recorder is returned anyway,
        // and the caller's checks then fail on its empty state.
        auto recorder = makeRecorder();
        session->dataTaskWithRequest(request, recorder->dataCompletion())->resume();
        EXPECT_TRUE(recorder->waitForCall());
        return recorder;
    }

    // A task sent on the shared session after the others: once it has completed, the session's worker
    // has handled everything queued before it.
    std::shared_ptr<CompletionRecorder> loadAfterQueuedWork() const { return load(request("/echo")); }

    // Sets both the body cap and the request time-out on an otherwise default configuration;
    // callers mostly vary only the cap.
    static NSURLSessionConfiguration configuration(uint64_t maximumBodySize, double timeout = 60) {
        auto configuration = NSURLSessionConfiguration::defaultSessionConfiguration();
        configuration.maximumBodySize = maximumBodySize;
        configuration.timeoutIntervalForRequest = timeout;
        return configuration;
    }

private:
    // Answers "METHOD|X-Carivo|Authorization|Content-Type|Expect present|body".
    void echo(const httplib::Request& request, httplib::Response& response) {
        // Counts only requests that reached the server. CancelBeforeResumeCompletesWithoutSending
        // uses this count to show that a cancelled task never connected.
        ++requests_;
        // An absent header gives an empty field. A plain GET with no headers and no body therefore
        // answers "GET|||||": the method, four empty fields and an empty body.
        response.set_content(request.method + "|" + request.get_header_value("X-Carivo") + "|" +
                                 request.get_header_value("Authorization") + "|" +
                                 request.get_header_value("Content-Type") + "|" +
                                 (request.has_header("Expect") ? "expect" : "") + "|" + request.body,
                             "text/plain");
    }

    // /sized?bytes=N[&chunked=1]: N bytes, streamed so the server never holds them at once.
    static void sized(const httplib::Request& request, httplib::Response& response) {
        // The bytes parameter is required: stoull throws on an empty or non-numeric value.
        const size_t total = std::stoull(request.get_param_value("bytes"));
        // One 64 KiB block shared by the provider lambdas; every write sends a prefix of it, so
        // the server never builds the whole body.
        auto chunk = std::make_shared<std::string>(streamedBody(64 * 1024));
        if (request.has_param("chunked")) {
            response.set_chunked_content_provider(
                "application/octet-stream", [total, chunk](size_t offset, httplib::DataSink& sink) {
                    // offset is the count of bytes already written. For total 262145, four
                    // 65536-byte writes bring offset to 262144. A 1-byte write follows, and at
                    // 262145 the sink is finished.
                    if (offset >= total) {
                        sink.done();
                        return true;
                    }
                    return sink.write(chunk->data(), std::min(chunk->size(), total - offset));
                });
        } else {
            // Declares total as Content-Length up front. Each call gets the bytes still owed and
            // writes up to 64 KiB of them; the offset is unused because every byte is the same.
            response.set_content_provider(total, "application/octet-stream",
                                          [chunk](size_t, size_t length, httplib::DataSink& sink) {
                                              return sink.write(chunk->data(), std::min(chunk->size(), length));
                                          });
        }
    }

    httplib::Server server_;
    std::thread thread_;
    // Set in SetUp from the bound port; url() and the localhost redirect read it.
    int port_ = 0;
    std::atomic<int> requests_{0};
};

TEST_F(URLSessionTest, GetSendsHeadersAndDeliversTheBodyOnTheWorker) {
    auto get = request("/echo");
    get->setValueForHTTPHeaderField("abc", "X-Carivo");
    get->setValueForHTTPHeaderField("Bearer t0k", "Authorization");
    // A body set on a GET is expected not to be sent: the last echo field stays empty.
    get->setHTTPBody("ignored for GET");
    const auto recorder = load(get);

    EXPECT_EQ(recorder->calls(), 1);
    EXPECT_FALSE(recorder->error());
    // The fourth and fifth fields are empty: no Content-Type and no Expect header were sent.
    EXPECT_EQ(recorder->value(), "GET|abc|Bearer t0k|||");
    ASSERT_NE(recorder->response(), nullptr);
    EXPECT_EQ(recorder->response()->statusCode(), 200);
    EXPECT_EQ(recorder->response()->MIMEType(), "text/plain");
    EXPECT_EQ(recorder->response()->URL()->absoluteString(), url("/echo"));
    // The completion runs on the session's worker, not on the test thread that resumed the task.
    EXPECT_NE(recorder->calledOnThread(), std::this_thread::get_id());
}

TEST_F(URLSessionTest, MethodsWithABodySendItWithoutExpect) {
    // A body of over 4 KB, including non-ASCII bytes, so both size and byte content are checked
    // for each method.
    const std::string body = "{\"name\":\"\xE4\xB8\xAD\",\"bytes\":\"" + std::string(4096, 'b') + "\"}";
    for (const std::string method : {"POST", "PUT", "DELETE"}) {
        auto send = request("/echo");
        send->setHTTPMethod(method);
        send->setValueForHTTPHeaderField("application/json", "Content-Type");
        send->setHTTPBody(body);
        const auto recorder = load(send);
        EXPECT_FALSE(recorder->error()) << method;
        // The empty fifth field after the Content-Type shows that no Expect header reached the
        // server.
        EXPECT_EQ(recorder->value(), method + "|||application/json||" + body);
    }
}

TEST_F(URLSessionTest, SessionHeadersGoWithEveryRequestUnlessTheRequestSetsThem) {
    auto configuration = NSURLSessionConfiguration::defaultSessionConfiguration();
    // Session-wide headers set on the configuration apply to every task of the session built from
    // it.
    configuration.HTTPAdditionalHeaders = {{"X-Carivo", "session"}, {"Authorization", "Basic c2Vzc2lvbg=="}};
    const auto session = NSURLSession::sessionWithConfiguration(configuration);
    auto own = request("/echo");
    // The lowercase name still replaces the session's Authorization, so header names are matched
    // without regard to case. The session's custom header, which the request does not set, is
    // still sent.
    own->setValueForHTTPHeaderField("Bearer mine", "authorization");
    EXPECT_EQ(load(own, session)->value(), "GET|session|Bearer mine|||");
}

TEST_F(URLSessionTest, CredentialsDoNotFollowARedirectToAnotherOrigin) {
    auto get = request("/redirect-localhost");
    get->setValueForHTTPHeaderField("Bearer t0k", "Authorization");
    get->setValueForHTTPHeaderField("abc", "X-Carivo");
    // The 307 sends the request to localhost, another origin than 127.0.0.1.
    const auto recorder = load(get);
    EXPECT_FALSE(recorder->error());
    // Authorization is dropped on the cross-origin hop while the custom header survives.
    EXPECT_EQ(recorder->value(), "GET|abc||||");
}

// A session's worker hands its finished libcurl handles to its next transfers: nothing of a request
// (method, body, headers, a HEAD's "no body") may reach the ones after it.
TEST_F(URLSessionTest, NothingOfARequestReachesTheNextOnesOfItsSession) {
    const auto session =
        NSURLSession::sessionWithConfiguration(NSURLSessionConfiguration::defaultSessionConfiguration());
    auto post = request("/echo");
    post->setHTTPMethod("POST");
    post->setValueForHTTPHeaderField("application/json", "Content-Type");
    post->setValueForHTTPHeaderField("Bearer t0k", "Authorization");
    post->setValueForHTTPHeaderField("abc", "X-Carivo");
    post->setHTTPBody("{\"amount\":1}");
    EXPECT_EQ(load(post, session)->value(), "POST|abc|Bearer t0k|application/json||{\"amount\":1}");

    auto head = request("/echo");
    head->setHTTPMethod("HEAD");
    // A HEAD answer has no body, so the echo text is not delivered. The PUT that follows checks
    // that a body is sent again afterwards.
    EXPECT_EQ(load(head, session)->value(), "");
    auto put = request("/echo");
    put->setHTTPMethod("PUT");
    put->setValueForHTTPHeaderField("text/plain", "Content-Type");
    put->setHTTPBody("replaced");
    EXPECT_EQ(load(put, session)->value(), "PUT|||text/plain||replaced");

    // Six plain GETs in a row must each show the default method, no headers and no body, whichever
    // earlier request their transfer comes after.
    for (int round = 0; round < 6; ++round) EXPECT_EQ(load(request("/echo"), session)->value(), "GET|||||") << round;
    // A followed redirect, a 500 and a fresh 200 on the same session must also leave nothing
    // behind for the next request.
    EXPECT_EQ(load(request("/redirect-in"), session)->value(), "GET|||||");
    EXPECT_EQ(load(request("/fail"), session)->response()->statusCode(), 500);
    EXPECT_EQ(load(request("/echo"), session)->response()->statusCode(), 200);
}

TEST_F(URLSessionTest, HTTPErrorStatusIsAnAnswerNotAnError) {
    // A 500 from the server is delivered like any answer, with its body and response and without
    // an error.
    const auto recorder = load(request("/fail"));
    EXPECT_FALSE(recorder->error());
    EXPECT_EQ(recorder->value(), "{\"error\":\"boom\"}");
    ASSERT_NE(recorder->response(), nullptr);
    EXPECT_EQ(recorder->response()->statusCode(), 500);
}

TEST_F(URLSessionTest, EmptyBodyIsAnEmptyString) {
    const auto recorder = load(request("/empty"));
    EXPECT_FALSE(recorder->error());
    // An empty body is an engaged optional holding "", unlike the nullopt a failed task gets.
    EXPECT_EQ(recorder->value(), std::optional<std::string>(""));
}

TEST_F(URLSessionTest, PlainHTTPToAnotherHostIsRefusedWithoutConnecting) {
    // Looking the host up would fail with "cannot find host": the refusal comes first.
    const auto recorder =
        load(NSMutableURLRequest::requestWithURL(NSURL::URLWithString("http://example.invalid/?accessToken=x")));
    // Neither a body nor a response is delivered, only the transport-security error.
    EXPECT_EQ(recorder->value(), std::nullopt);
    EXPECT_EQ(recorder->response(), nullptr);
    EXPECT_EQ(recorder->error(),
              (NSError{NSURLErrorDomain, NSURLErrorAppTransportSecurityRequiresSecureConnection, ""}));
}

TEST_F(URLSessionTest, RedirectToPlainHTTPElsewhereIsRefused) {
    // The first hop to loopback is allowed; the 302 to plain HTTP on another host ends the task
    // with the transport-security error.
    const auto recorder = load(request("/redirect-out"));
    EXPECT_EQ(recorder->errorCode(), NSURLErrorAppTransportSecurityRequiresSecureConnection);
    EXPECT_EQ(recorder->value(), std::nullopt);
}

TEST_F(URLSessionTest, RedirectsOnLoopbackAreFollowed) {
    const auto followed = load(request("/redirect-in"));
    EXPECT_FALSE(followed->error());
    EXPECT_EQ(followed->value(), "GET|||||");
    // The response carries the final URL after the redirect, including its query.
    EXPECT_EQ(followed->response()->URL()->absoluteString(), url("/echo?from=redirect"));

    // 303 turns a POST into a GET without its body.
    auto post = request("/see-other");
    post->setHTTPMethod("POST");
    post->setHTTPBody("payload");
    // The 303 answer to a POST is followed with a GET, and the body is dropped: the last field is
    // empty.
    EXPECT_EQ(load(post)->value(), "GET|||||");

    // The self-redirect stops with the too-many-redirects code.
    EXPECT_EQ(load(request("/loop"))->errorCode(), NSURLErrorHTTPTooManyRedirects);
}

TEST_F(URLSessionTest, ClosedPortCannotConnect) {
    int port = 0;
    {
        SilentServer closed;
        // The port is read back from the URL by dropping its fixed prefix; the server's scope ends
        // right after, closing the listening socket.
        port = std::stoi(closed.url().substr(std::string("http://127.0.0.1:").size()));
    }
    const auto recorder = load(
        NSMutableURLRequest::requestWithURL(NSURL::URLWithString("http://127.0.0.1:" + std::to_string(port) + "/")));
    // Nothing listens on that port any more, so the connection fails before any HTTP exchange.
    EXPECT_EQ(recorder->errorCode(), NSURLErrorCannotConnectToHost);
}

TEST_F(URLSessionTest, BodyLargerThanTheCapFails) {
    constexpr uint64_t kCap = 256 * 1024;
    const auto session = NSURLSession::sessionWithConfiguration(configuration(kCap));
    struct Case {
        std::string path;
        bool succeeds;
    };
    // 50 MiB, that is 52428800 bytes, far over the 256 KiB cap.
    const std::string fifty = std::to_string(50ull * 1024 * 1024);
    // A declared length over the cap and chunked bodies over it, including one byte over, must
    // fail. A chunked body of exactly the cap succeeds, so the cap is inclusive.
    for (const auto& c : {Case{"/sized?bytes=" + fifty, false}, Case{"/sized?chunked=1&bytes=" + fifty, false},
                          Case{"/sized?chunked=1&bytes=" + std::to_string(kCap + 1), false},
                          Case{"/sized?chunked=1&bytes=" + std::to_string(kCap), true}}) {
        const auto recorder = load(request(c.path), session);
        if (c.succeeds) {
            EXPECT_FALSE(recorder->error()) << c.path;
            EXPECT_EQ(recorder->value(), streamedBody(kCap)) << c.path;
        } else {
            EXPECT_EQ(recorder->errorCode(), NSURLErrorDataLengthExceedsMaximum) << c.path;
            // A body over the cap is not delivered in part; the value is nullopt.
            EXPECT_EQ(recorder->value(), std::nullopt) << c.path;
        }
    }
}

TEST_F(URLSessionTest, DefaultCapStopsABodyJustOverSixteenMegabytes) {
    // One byte past the default cap, chunked, so no declared length is there to check in advance.
    auto big = request("/sized?chunked=1&bytes=" + std::to_string(TransportPolicy::kDefaultMaximumBodySize + 1));
    big->setValueForHTTPHeaderField("identity", "Accept-Encoding");  // the bytes themselves, not a compressed form
    const auto recorder = load(big);
    EXPECT_EQ(recorder->errorCode(), NSURLErrorDataLengthExceedsMaximum);
}

TEST_F(URLSessionTest, CancelDeliversTheCancelledErrorExactlyOnce) {
    SilentServer silent;
    const auto recorder = makeRecorder();
    const auto task = NSURLSession::sharedSession()->dataTaskWithRequest(
        NSMutableURLRequest::requestWithURL(NSURL::URLWithString(silent.url())), recorder->dataCompletion());
    // A new task waits in the suspended state until resume.
    EXPECT_EQ(task->state(), NSURLSessionTask::State::Suspended);
    task->resume();
    EXPECT_EQ(task->state(), NSURLSessionTask::State::Running);
    // Waits until the connection is queued at the silent server, so the cancel hits a transfer in
    // flight rather than one not yet started.
    ASSERT_TRUE(silent.waitForConnection(kWait));
    task->cancel();
    // A second cancel on a running task must not add a delivery.
    task->cancel();
    ASSERT_TRUE(recorder->waitForCall());
    // Cancel and resume on a completed task must not restart it or deliver again.
    task->cancel();
    task->resume();

    // A second call would come from the worker right after the first.
    EXPECT_EQ(loadAfterQueuedWork()->calls(), 1);
    EXPECT_EQ(recorder->calls(), 1);
    // The cancelled error has the URL error domain and an empty description; no body is delivered.
    EXPECT_EQ(recorder->error(), (NSError{NSURLErrorDomain, NSURLErrorCancelled, ""}));
    EXPECT_EQ(recorder->value(), std::nullopt);
    // The task stays completed after the later resume.
    EXPECT_EQ(task->state(), NSURLSessionTask::State::Completed);
}

TEST_F(URLSessionTest, CancelBeforeResumeCompletesWithoutSending) {
    const auto recorder = makeRecorder();
    const auto task = NSURLSession::sharedSession()->dataTaskWithRequest(request("/echo"), recorder->dataCompletion());
    // Cancelled while still suspended: the completion runs with the cancelled error and nothing is
    // sent.
    task->cancel();
    ASSERT_TRUE(recorder->waitForCall());
    task->resume();
    EXPECT_EQ(loadAfterQueuedWork()->calls(), 1);
    EXPECT_EQ(recorder->calls(), 1);
    EXPECT_EQ(recorder->errorCode(), NSURLErrorCancelled);
    // The single echo request is the one from loadAfterQueuedWork.
    EXPECT_EQ(requestCount(), 1) << "only the later task reached the server";
}

TEST_F(URLSessionTest, TaskKeepsItsSessionAndCompletionAliveUntilDone) {
    const auto recorder = makeRecorder();
    std::weak_ptr<NSURLSession> weakSession;
    {
        const auto session = NSURLSession::sessionWithConfiguration(configuration(1024));
        weakSession = session;
        // The session's last external owner goes away at the end of this scope, before the
        // transfer completes.
        session->dataTaskWithRequest(request("/echo"), recorder->dataCompletion())->resume();
    }
    ASSERT_TRUE(recorder->waitForCall());
    // The task still completed with its body, so something kept the session alive after its scope
    // ended.
    EXPECT_EQ(recorder->value(), "GET|||||");
    // The session is released some time after the completion. The test runs the main run loop
    // until the weak pointer expires, bounded by kWait.
    EXPECT_TRUE(NSRunLoop::main().runUntil([&] { return weakSession.expired(); }, kWait));
}

TEST_F(URLSessionTest, DownloadWritesATemporaryFileAndRemovesItAfterwards) {
    const auto recorder = makeRecorder();
    NSURLSession::sharedSession()
        ->downloadTaskWithRequest(request("/file.bin"), recorder->downloadCompletion())
        ->resume();
    ASSERT_TRUE(recorder->waitForCall());

    EXPECT_FALSE(recorder->error());
    ASSERT_TRUE(recorder->value());
    const std::filesystem::path path = *recorder->value();
    // With no folder given, the temporary file goes directly into the system temporary directory.
    EXPECT_EQ(path.parent_path(), std::filesystem::temp_directory_path());
    // The content was read inside the completion, while the file still existed.
    EXPECT_EQ(recorder->fileContent(), std::string("file\0bytes", 10));
    EXPECT_EQ(recorder->response()->suggestedFilename(), "file.bin");
    // The file is removed after the completion returns, so the test runs the main run loop until
    // it is gone.
    EXPECT_TRUE(NSRunLoop::main().runUntil([&] { return !std::filesystem::exists(path); }, kWait));
}

TEST_F(URLSessionTest, FailedDownloadGivesNoFile) {
    const auto session = NSURLSession::sessionWithConfiguration(configuration(1024));
    const auto recorder = makeRecorder();
    // 4096 bytes against a 1024-byte cap, so the download must fail.
    session->downloadTaskWithRequest(request("/sized?chunked=1&bytes=4096"), recorder->downloadCompletion())->resume();
    ASSERT_TRUE(recorder->waitForCall());
    EXPECT_EQ(recorder->errorCode(), NSURLErrorDataLengthExceedsMaximum);
    // A failed download passes no path.
    EXPECT_EQ(recorder->value(), std::nullopt);
}

// Answers every connection on 127.0.0.1 with the same bytes, as they are, and closes it: an answer can be cut
// anywhere, whatever its fields say. Paced, it sends its pieces each after its pause, and may then fall silent
// instead of closing, until the client hangs up.
class RawReplyServer {
public:
    // bytes are sent after waiting pause. A zero pause sends at once, and a negative one is not
    // used for pieces here.
    struct Piece {
        std::chrono::milliseconds pause;
        std::string bytes;
    };

    // A single piece with no pause: the whole reply goes out as soon as the request head arrives.
    explicit RawReplyServer(std::string reply) : RawReplyServer({{std::chrono::milliseconds(0), std::move(reply)}}) {}
    // The pipe's read end lets the destructor wake a wait in progress. The accept loop starts on
    // its own thread at once.
    explicit RawReplyServer(std::vector<Piece> pieces, bool closes = true)
        : pieces_(std::move(pieces)), closes_(closes) {
        socket_ = listenOnLoopback(port_);
        ::pipe2(stop_, O_CLOEXEC);
        thread_ = std::thread([this] { serve(); });
    }
    // The pipe byte ends any waitQuietly in progress. Shutting down the listening socket makes
    // accept4 fail, so serve returns. Only then are the descriptors closed.
    ~RawReplyServer() {
        ::write(stop_[1], "x", 1);
        ::shutdown(socket_, SHUT_RDWR);
        thread_.join();
        ::close(socket_);
        ::close(stop_[0]);
        ::close(stop_[1]);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/attachment"; }
    // When the last bytes started out.
    std::chrono::steady_clock::time_point lastSent() const {
        std::lock_guard lock(mutex_);
        return lastSent_;
    }

private:
    // One connection at a time: the request is read up to the end of its header block, its content
    // ignored, and the same pieces are sent to every client.
    void serve() {
        for (;;) {
            const int connection = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) return;
            std::string request;
            char buffer[4096];
            // Stops at the blank line that ends the request head, or when the client closes or
            // fails.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0) break;
                request.append(buffer, static_cast<size_t>(got));
            }
            bool open = true;
            for (const auto& piece : pieces_) {
                // Once a wait or send fails, the && stops the later pieces from being waited for
                // or sent.
                open = open && waitQuietly(connection, piece.pause) && sendAll(connection, piece.bytes);
            }
            // Stays silent until the client hangs up or the server is stopped.
            if (open && !closes_) waitQuietly(connection, std::chrono::milliseconds(-1));
            ::shutdown(connection, SHUT_WR);
            while (::recv(connection, buffer, sizeof buffer, 0) > 0) {}
            ::close(connection);
        }
    }
    // False when the client hung up or the server stops first; a negative pause waits for that.
    bool waitQuietly(int connection, std::chrono::milliseconds pause) const {
        // No poll for a zero pause, so pieces meant to go out together are not delayed.
        if (pause.count() == 0) return true;
        pollfd entries[] = {{connection, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        // poll returns 0 only when the full pause passed with no event on either descriptor.
        // Incoming data, a hang-up or the stop byte all make it nonzero. A negative timeout waits
        // with no limit.
        return ::poll(entries, 2, static_cast<int>(pause.count())) == 0;
    }
    // The time is taken before each send: the client may read the bytes before this thread runs again.
    bool sendAll(int connection, const std::string& bytes) {
        // Loops because send may accept only part of the bytes. MSG_NOSIGNAL turns a send to a
        // closed peer into an error return instead of a signal.
        for (size_t sent = 0; sent < bytes.size();) {
            {
                std::lock_guard lock(mutex_);
                lastSent_ = std::chrono::steady_clock::now();
            }
            const ssize_t put = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (put <= 0) return false;
            sent += static_cast<size_t>(put);
        }
        return true;
    }

    std::vector<Piece> pieces_;
    bool closes_ = true;
    int socket_ = -1;
    int port_ = 0;
    int stop_[2] = {-1, -1};
    mutable std::mutex mutex_;
    std::chrono::steady_clock::time_point lastSent_;
    std::thread thread_;
};

// Each field in fields must end in CRLF; the added CRLF ends the header block. With no length or
// chunking field the body ends when the connection closes.
std::string answer(const std::string& body, const std::string& fields) {
    return "HTTP/1.1 200 OK\r\nConnection: close\r\n" + fields + "\r\n" + body;
}
// A declared length of 0 means the body's own size. Any other value is stated as it is: declared
// text.size() over a 1000-byte body promises bytes that never arrive.
std::string sized(const std::string& body, const std::string& coding = "", size_t declared = 0) {
    const std::string codingField = coding.empty() ? "" : "Content-Encoding: " + coding + "\r\n";
    return answer(body, codingField + "Content-Length: " + std::to_string(declared ? declared : body.size()) + "\r\n");
}

std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    // Used to check that a download folder holds nothing once each case is done.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

// A download is handed over only when it arrived whole: a coded stream that stops early or is damaged fails it, as
// a body shorter than its length or its chunks does, and nothing of a failed one is left in its folder.
TEST(URLSessionDownloadTest, IsKeptOnlyWhenItArrivedWhole) {
    std::string text;
    // Lines of mixed non-ASCII and ASCII text, with a counter so the data does not repeat exactly,
    // appended until the text reaches the size in the condition.
    for (int line = 0; text.size() < 228036; ++line) text += "第" + std::to_string(line) + "行 attachment text\n";
    const std::string gzip = compressed(text, 31);
    // Three quarters of the gzip stream, so the compressed data stops before its end.
    const std::string cutGzip = gzip.substr(0, gzip.size() * 3 / 4);
    std::string damaged = gzip;
    // Changes one byte in the middle of the stream, leaving its length as it was.
    damaged[damaged.size() / 2] ^= 0x55;
    // Two gzip members back to back, which must decode to both texts joined.
    const std::string twoMembers = compressed("first ", 31) + compressed("second", 31);
    struct Case {
        const char* label;
        std::string reply;
        std::optional<std::string> kept;  // nothing: the download fails
    };
    const Case cases[] = {
        {"plain", sized(text), text},
        {"gzip", sized(gzip, "gzip"), text},
        {"gzip in two members", sized(twoMembers, "x-gzip"), "first second"},
        {"zlib deflate", sized(compressed(text, 15), "deflate"), text},
        {"raw deflate", sized(compressed(text, -15), "deflate"), text},
        {"empty coded body", sized("", "gzip"), ""},
        {"gzip cut, its length matching", sized(cutGzip, "gzip"), std::nullopt},
        {"gzip cut, no length", answer(cutGzip, "Content-Encoding: gzip\r\n"), std::nullopt},
        {"gzip damaged", sized(damaged, "gzip"), std::nullopt},
        {"gzip then other bytes", sized(gzip + "trailing", "gzip"), std::nullopt},
        {"deflate cut", sized(compressed(text, 15).substr(0, 1000), "deflate"), std::nullopt},
        {"a coding not undone here", sized("\x0b\x02\x80hello\x03", "br"), std::nullopt},
        {"body shorter than its length", sized(text.substr(0, 1000), "", text.size()), std::nullopt},
        {"coded body shorter than its length", sized(cutGzip, "gzip", gzip.size()), std::nullopt},
        {"chunks without their end", answer("5\r\nhello\r\n", "Transfer-Encoding: chunked\r\n"), std::nullopt},
    };
    // A folder named after the process id, so parallel runs of the binary do not share it.
    const auto folder = std::filesystem::temp_directory_path() / ("downloads-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        RawReplyServer server(c.reply);
        const auto recorder = makeRecorder();
        NSURLSession::sharedSession()
            ->downloadTaskWithRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(server.url())),
                                      recorder->downloadCompletion(), folder.string())
            ->resume();
        ASSERT_TRUE(recorder->waitForCall());
        if (c.kept) {
            EXPECT_FALSE(recorder->error()) << recorder->errorCode();
            // The content is compared with == rather than EXPECT_EQ, so a failure prints only the
            // size instead of hundreds of kilobytes.
            EXPECT_TRUE(recorder->fileContent() == *c.kept) << recorder->fileContent().size();
        } else {
            EXPECT_TRUE(recorder->error());
            EXPECT_EQ(recorder->value(), std::nullopt);
        }
        // Whether kept or failed, the folder must become empty: a kept file is removed after its
        // completion, and a failed one leaves nothing behind.
        EXPECT_TRUE(NSRunLoop::main().runUntil([&] { return filesIn(folder).empty(); }, kWait));
    }
    std::filesystem::remove_all(folder);
}

size_t threadCount() {
    size_t count = 0;
    // On Linux each entry under /proc/self/task is one thread of this process.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// A request's time-out is the longest silence between bytes, counted from its start: an answer whose bytes keep
// coming arrives whole however long it takes in all, up to the session's whole-transfer time-out; one that stops
// before or after its first byte fails once it has been silent that long.
TEST(URLSessionTimeOutTest, CountsTheSilenceBetweenBytesNotTheWholeTransfer) {
    using std::chrono::milliseconds;
    // The silence allowed in the cases that test it; the whole paced reply lasts twice this.
    constexpr double kSilence = 2;  // seconds: far longer than a busy machine keeps the pacing thread waiting
    constexpr double kPhone = 60;   // a request's and a session's default
    // The default whole-transfer time-out, used where only the silence should matter.
    constexpr double kWeek = TransportPolicy::kDefaultResourceTimeout;
    constexpr int kPieces = 40;  // one every 100 ms: twice the silence allowed in all
    const std::string piece(1000, 'x');
    const std::string body = [&] {
        std::string whole;
        for (int i = 0; i < kPieces; ++i) whole += piece;
        return whole;
    }();
    // The head declares the full length of all 40 pieces, so a reply that stops early cannot count
    // as complete.
    const std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\nContent-Type: application/pdf\r\n\r\n";
    // The head goes out at once, then the given number of pieces, each after 100 ms; 40 pieces
    // take about 4 s.
    const auto paced = [&](int pieces) {
        std::vector<RawReplyServer::Piece> sent{{milliseconds(0), head}};
        for (int i = 0; i < pieces; ++i) sent.push_back({milliseconds(100), piece});
        return sent;
    };
    struct Case {
        const char* label;
        std::vector<RawReplyServer::Piece> pieces;
        bool closes;
        double sessionSilence, requestSilence, whole;
        bool arrives;
    };
    // The cases swap which of session and request carries the 2-second silence. The silent cases
    // stop after 4 pieces, after the head alone, or before any byte. The last one keeps the bytes
    // steady but allows only 1 second for the whole transfer.
    const Case cases[] = {
        {"steady for twice the silence allowed", paced(kPieces), true, kSilence, kPhone, kWeek, true},
        {"the request's own shorter silence, steady", paced(kPieces), true, kPhone, kSilence, kWeek, true},
        {"silent after its first bytes", paced(4), false, kSilence, kPhone, kWeek, false},
        {"silent after its fields", paced(0), false, kSilence, kPhone, kWeek, false},
        {"silent before its first byte", {}, false, kSilence, kPhone, kWeek, false},
        {"silent before its first byte, the request's own shorter silence", {}, false, kPhone, kSilence, kWeek, false},
        {"steady, longer than the whole transfer may take", paced(kPieces), true, kSilence, kPhone, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        RawReplyServer server(c.pieces, c.closes);
        auto configuration = NSURLSessionConfiguration::defaultSessionConfiguration();
        // The session's silence; the request below sets its own, and each case makes one of the
        // two the short one.
        configuration.timeoutIntervalForRequest = c.sessionSilence;
        configuration.timeoutIntervalForResource = c.whole;
        const auto session = NSURLSession::sessionWithConfiguration(configuration);
        const auto request = NSMutableURLRequest::requestWithURL(NSURL::URLWithString(server.url()));
        request->setTimeoutInterval(c.requestSilence);
        const auto recorder = makeRecorder();
        const auto started = std::chrono::steady_clock::now();
        session->downloadTaskWithRequest(request, recorder->downloadCompletion())->resume();
        ASSERT_TRUE(recorder->waitForCall());
        const auto ended = std::chrono::steady_clock::now();
        if (c.arrives) {
            EXPECT_FALSE(recorder->error()) << recorder->errorCode();
            EXPECT_TRUE(recorder->fileContent() == body) << recorder->fileContent().size();
            // A steady reply took longer in all than the silence allowed, so the silence limit is
            // not applied to the whole transfer.
            EXPECT_GT(ended - started, std::chrono::duration<double>(kSilence));
            continue;
        }
        EXPECT_EQ(recorder->errorCode(), NSURLErrorTimedOut);
        EXPECT_EQ(recorder->value(), std::nullopt);
        // With a 1-second whole-transfer limit the task fails before 2 s of silence, so the
        // silence check does not apply.
        if (c.whole < kSilence) continue;
        // Counted from the last byte, not from the start.
        const auto silentSince = c.pieces.empty() ? started : server.lastSent();
        EXPECT_GE(ended - silentSince, std::chrono::duration<double>(kSilence));
    }
}

TEST(URLSessionExit, WorkersAreStoppedAndJoinedWhenTheProcessExits) {
    // The threadsafe style runs the death test in a freshly started child instead of a plain fork
    // of this multithreaded process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits while a transfer waits for an answer. Its exit handler, registered before any
    // session exists, runs after the sessions are torn down: only the main thread may be left, no
    // completion may have run, and a leak report would change the exit code.
    EXPECT_EXIT(
        {
            std::atexit([] {
                // Exit code 3 marks threads left running at exit, 4 a completion that ran, so each
                // failure shows up as its own exit code.
                if (threadCount() != 1) std::_Exit(3);
            });
            SilentServer silent;
            const auto own =
                NSURLSession::sessionWithConfiguration(NSURLSessionConfiguration::defaultSessionConfiguration());
            for (const auto& session : {NSURLSession::sharedSession(), own}) {
                // Both the shared session and a separate one get a transfer waiting on the silent
                // server when the child exits.
                session
                    ->dataTaskWithRequest(NSMutableURLRequest::requestWithURL(NSURL::URLWithString(silent.url())),
                                          [](auto, auto, auto) { std::_Exit(4); })
                    ->resume();
                // Waits until a connection is queued at the silent server before moving on.
                silent.waitForConnection(kWait);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A child process that shuts the sessions down while pictures are downloading on the shared session
// and on sessions already released (their last owners are their own tasks), after `completedBeforeEnd`
// of them have been stored.
[[noreturn]] void shutDownWithPicturesDownloading(int completedBeforeEnd) {
    {
        DownloadsInFlight pictures;
        const auto configuration = NSURLSessionConfiguration::defaultSessionConfiguration();
        pictures.start(60, {NSURLSession::sharedSession(), NSURLSession::sessionWithConfiguration(configuration),
                            NSURLSession::sessionWithConfiguration(configuration)});
        pictures.waitForCompleted(completedBeforeEnd);
        // Shuts the sessions down once the chosen number of pictures has completed, so the
        // shutdown falls while downloads are still in flight.
        URLSessionEngine::shutdownAll();
        pictures.ended();
    }  // the picture server stopped and joined before the process ends
    // Exits with 0, the code the death test expects, once the downloads helper has finished.
    std::exit(0);
}

TEST(URLSessionExit, NoCompletionRunsOnceTheSessionsAreShutDownWithPicturesStillDownloading) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The sessions end at a different moment of the downloads each time.
    for (int completedBeforeEnd = 0; completedBeforeEnd < 40; completedBeforeEnd += 8) {
        EXPECT_EXIT(shutDownWithPicturesDownloading(completedBeforeEnd), ::testing::ExitedWithCode(0), "")
            << "ended after " << completedBeforeEnd << " pictures";
    }
}

}  // namespace
