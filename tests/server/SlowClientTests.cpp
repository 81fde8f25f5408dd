#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "ServerTestCase.h"

namespace {

using namespace std::chrono_literals;

// A raw loopback connection, closed when it goes.
class RawConnection {
public:
    explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }
    bool send(const std::string& bytes) const {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Everything that arrives until `count` answers have, the server closes, or `limit` passes.
    std::string receiveAnswers(int count, std::chrono::milliseconds limit = 10s) const {
        std::string received;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (answerCount(received) < count && std::chrono::steady_clock::now() < deadline) {
            if (!waitReadable(deadline)) break;
            char buffer[4096];
            const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            received.append(buffer, static_cast<size_t>(got));
        }
        return received;
    }
    // Everything that arrives until `marker` has, the server closes, or `limit` passes.
    std::string receiveUntil(const std::string& marker, std::chrono::milliseconds limit = 10s) const {
        std::string received;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (received.find(marker) == std::string::npos && waitReadable(deadline)) {
            char buffer[4096];
            const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            received.append(buffer, static_cast<size_t>(got));
        }
        return received;
    }
    // Whether the server closes the connection before `limit`.
    bool closedByServerWithin(std::chrono::milliseconds limit) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (waitReadable(deadline)) {
            char buffer[256];
            if (::recv(fd_, buffer, sizeof buffer, 0) <= 0) return true;
        }
        return false;
    }

private:
    // Whole final answers in `received` (a "100 Continue" is not one).
    static int answerCount(const std::string& received) {
        int count = 0;
        size_t at = 0;
        for (;;) {
            const size_t headEnd = received.find("\r\n\r\n", at);
            if (headEnd == std::string::npos) return count;
            const std::string head = received.substr(at, headEnd - at);
            const size_t lengthField = head.find("Content-Length: ");
            const size_t length = lengthField == std::string::npos ? 0 : std::stoul(head.substr(lengthField + 16));
            if (received.size() < headEnd + 4 + length) return count;
            if (head.rfind("HTTP/1.1 1", 0) != 0) ++count;
            at = headEnd + 4 + length;
        }
    }
    bool waitReadable(std::chrono::steady_clock::time_point deadline) const {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= 0ms) return false;
        pollfd watched{fd_, POLLIN, 0};
        return ::poll(&watched, 1, static_cast<int>(left.count())) > 0;
    }

    int fd_;
    bool connected_ = false;
};

const std::string partialHead = "GET /opennews/app/getHome HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
const std::string partialBody =
    "POST /opennews/app/passwordLogin HTTP/1.1\r\nHost: 127.0.0.1\r\n"
    "Content-Type: application/json\r\nContent-Length: 1000\r\n\r\n{\"phone\":";

const std::string continueAnswer = "HTTP/1.1 100 Continue\r\n\r\n";

std::string getRequest(const std::string& endpoint) {
    return "GET /opennews/" + endpoint + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

// The head of a POST of `bodyBytes`, waiting for "100 Continue" before its body when `expectsContinue`.
std::string postHead(const std::string& path, size_t bodyBytes, bool expectsContinue) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\n" +
           (expectsContinue ? "Expect: 100-continue\r\n" : "") + "Content-Length: " + std::to_string(bodyBytes) +
           "\r\n\r\n";
}

// Beyond what the server reads along with a head, and what a socket holds unread.
constexpr size_t longBodyBytes = 1024 * 1024;
const std::string longBodyStart =
    postHead("/opennews/app/updateMyPicture", longBodyBytes, false) + std::string(100000, 'b');
const std::string bodyAwaitingContinue = postHead("/opennews/app/passwordLogin", 1000, true);

class SlowClientTest : public ::testing::Test {
protected:
    void start(const ConnectionLimits& limits = {}) {
        server.setConnectionLimits(limits);
        port = server.start();
        ASSERT_GT(port, 0);
    }
    bool normalRequestIsAnswered(time_t waitSeconds = 10) const {
        httplib::Client http("127.0.0.1", port);
        http.set_read_timeout(waitSeconds);
        auto result = http.Get("/opennews/app/getAllCategories");
        return result && result->status == 200 && result->body.find("\"success\":true") != std::string::npos;
    }

    PlatformServer server;
    int port = 0;
};

}  // namespace

// More connections than the server has workers, each stopped somewhere: before its first byte, inside
// its request head or its body (short, long, or asked for with "100 Continue"; a byte comes now and
// then), or idle after an answer it kept the connection for. A worker waiting for any one kind of them
// would keep a normal request waiting for the body deadline (15 s).
TEST_F(SlowClientTest, ConnectionsThatStallDoNotKeepOthersFromBeingAnswered) {
    start();
    const ConnectionLimits limits;
    enum Kind { Silent, InHead, InBody, Idle, InLongBody, AskedForBody, kinds };
    std::mutex stalledMutex;
    std::vector<std::unique_ptr<RawConnection>> stalled;
    std::atomic<bool> answered = false;
    std::thread trickle([&] {
        while (!answered) {
            {
                std::lock_guard lock(stalledMutex);
                for (size_t index = 0; index < stalled.size(); ++index) {
                    if (index % kinds != Silent && index % kinds != Idle) stalled[index]->send("x");
                }
            }
            std::this_thread::sleep_for(200ms);
        }
    });
    for (size_t index = 0; index < kinds * limits.workerCount; ++index) {
        auto connection = std::make_unique<RawConnection>(port);
        bool stalls = connection->connected();
        switch (index % kinds) {
            case Silent: break;
            case InHead: stalls = stalls && connection->send(partialHead); break;
            case InBody: stalls = stalls && connection->send(partialBody); break;
            case Idle:
                stalls = stalls && connection->send(getRequest("app/getHome")) &&
                         connection->receiveAnswers(1).find("HTTP/1.1 200") != std::string::npos;
                break;
            case InLongBody: stalls = stalls && connection->send(longBodyStart); break;
            case AskedForBody:
                stalls = stalls && connection->send(bodyAwaitingContinue) &&
                         connection->receiveUntil(continueAnswer) == continueAnswer;
                break;
        }
        EXPECT_TRUE(stalls) << index;
        std::lock_guard lock(stalledMutex);
        stalled.push_back(std::move(connection));
    }
    // Well inside the body deadline, with room for a slow machine.
    EXPECT_TRUE(normalRequestIsAnswered(5));
    answered = true;
    trickle.join();
}

TEST_F(SlowClientTest, ConnectionsThatMissTheirDeadlinesAreClosed) {
    start({.headerDeadline = 300ms, .bodyDeadline = 300ms, .idleTimeout = 300ms});
    struct Case {
        const char* what;
        std::string sent;
        bool answeredFirst;
    };
    const Case cases[] = {
        {"nothing sent", "", false},
        {"a head that never ends", partialHead, false},
        {"a body that never ends", partialBody, false},
        {"a long body that never ends", longBodyStart, false},
        {"a body asked for and never sent", bodyAwaitingContinue, false},
        {"idle after an answer", getRequest("app/getHome"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection connection(port);
        ASSERT_TRUE(connection.connected());
        ASSERT_TRUE(connection.send(c.sent));
        if (c.answeredFirst) {
            ASSERT_NE(connection.receiveAnswers(1).find("HTTP/1.1 200"), std::string::npos);
        }
        EXPECT_TRUE(connection.closedByServerWithin(10s));
    }

    // A head sent a byte at a time is closed at its deadline, however steadily the bytes come.
    RawConnection trickle(port);
    const std::string head = partialHead + std::string(1000, 'x');
    bool closed = false;
    for (size_t sent = 0; sent < head.size() && !closed; ++sent)
        closed = !trickle.send(head.substr(sent, 1)) || trickle.closedByServerWithin(20ms);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(normalRequestIsAnswered());
}

TEST_F(SlowClientTest, AKeptAliveConnectionAnswersRequestsInTurnUpToItsLimit) {
    start({.maxRequestsPerConnection = 3});
    RawConnection connection(port);
    ASSERT_TRUE(connection.connected());
    // Sent together: each request is answered on its own, the next one is not lost with the first.
    ASSERT_TRUE(connection.send(getRequest("app/getAllCategories") + getRequest("app/getHome")));
    const std::string first = connection.receiveAnswers(2);
    EXPECT_NE(first.find("\"categories\""), std::string::npos);
    EXPECT_LT(first.find("HTTP/1.1 200"), first.find("\"categories\""));
    EXPECT_EQ(first.find("Connection: close"), std::string::npos);

    // A body announced with "Expect: 100-continue" is sent once the server asks for it.
    const std::string body = R"({"phone":"13800000000","password":"carivo123"})";
    ASSERT_TRUE(
        connection.send("POST /opennews/app/passwordLogin HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                        "Content-Type: application/json\r\nExpect: 100-continue\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\n\r\n"));
    ASSERT_TRUE(connection.send(body));
    const std::string third = connection.receiveAnswers(1);
    EXPECT_NE(third.find("accessToken"), std::string::npos);
    EXPECT_NE(third.find("Connection: close"), std::string::npos) << "the third answer is the last";
    EXPECT_TRUE(connection.closedByServerWithin(10s));
}

// A body the worker could not have read at once (long, or sent only once asked for) is taken in whole
// before the request is answered, and the connection stays in step for the next request. A body over the
// limit is refused without being kept; the client is asked for a body once, never twice.
TEST_F(SlowClientTest, BodiesOfAnyLengthArriveWholeAndTheConnectionStaysInStep) {
    start();
    server.script("app/updateMyPicture", ScriptedAnswer::withBody(R"({"success":true})"));
    const std::string path = "/opennews/app/updateMyPicture";
    struct Case {
        size_t bodyBytes;
        bool expectsContinue;
        int status;
    };
    const size_t tooLong = ConnectionLimits{}.maxBodyBytes + 1;
    const Case cases[] = {
        {longBodyBytes, false, 200}, {100, true, 200},     {longBodyBytes, true, 200},
        {tooLong, false, 413},       {tooLong, true, 413},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bodyBytes) + (c.expectsContinue ? " after 100 Continue" : ""));
        server.clearRequests();
        RawConnection connection(port);
        ASSERT_TRUE(connection.connected());
        ASSERT_TRUE(connection.send(postHead(path, c.bodyBytes, c.expectsContinue)));
        if (c.expectsContinue) {
            ASSERT_EQ(connection.receiveUntil(continueAnswer), continueAnswer);
        }
        std::string body;
        for (size_t at = 0; at < c.bodyBytes; at += 65536) {
            const std::string piece(std::min<size_t>(65536, c.bodyBytes - at),
                                    static_cast<char>('a' + at / 65536 % 26));
            ASSERT_TRUE(connection.send(piece));
            body += piece;
        }
        ASSERT_TRUE(connection.send(getRequest("app/getAllCategories")));

        const std::string answers = connection.receiveAnswers(2);
        EXPECT_EQ(answers.rfind("HTTP/1.1 " + std::to_string(c.status), 0), 0u) << answers.substr(0, 200);
        EXPECT_EQ(answers.find("100 Continue"), std::string::npos);
        EXPECT_NE(answers.find("HTTP/1.1 200 OK", 1), std::string::npos) << "the next request is answered";
        const auto received = server.requestsTo(path);
        ASSERT_EQ(received.size(), c.status == 200 ? 1u : 0u);
        if (c.status == 200) {
            EXPECT_TRUE(received.front().body == body);
        }
    }

    // A body whose length the head does not give is not waited for: it is refused at once.
    RawConnection chunked(port);
    ASSERT_TRUE(
        chunked.send("POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhe"));
    EXPECT_EQ(chunked.receiveAnswers(1).rfind("HTTP/1.1 400", 0), 0u);
    EXPECT_TRUE(chunked.closedByServerWithin(10s));
}

// With room to hold one body at a time, a second body waits in its socket, its client not yet asked for
// it, while the first arrives; it is asked for once the first is handed on.
TEST_F(SlowClientTest, ABodyWithoutRoomToBeHeldIsAskedForOnceThereIsRoom) {
    constexpr size_t bodyBytes = 40000;
    start({.maxHeldBytes = bodyBytes + bodyBytes / 2});
    server.script("app/updateMyPicture", ScriptedAnswer::withBody(R"({"success":true})"));
    const std::string head = postHead("/opennews/app/updateMyPicture", bodyBytes, true);
    RawConnection first(port);
    ASSERT_TRUE(first.send(head));
    ASSERT_EQ(first.receiveUntil(continueAnswer), continueAnswer);
    RawConnection second(port);
    ASSERT_TRUE(second.send(head));
    // The gate looks at connections in turn: by the time a later one is answered, it has seen the second.
    EXPECT_TRUE(normalRequestIsAnswered());
    EXPECT_EQ(second.receiveUntil(continueAnswer, 0ms), "");

    ASSERT_TRUE(first.send(std::string(bodyBytes, '1')));
    EXPECT_EQ(first.receiveAnswers(1).rfind("HTTP/1.1 200", 0), 0u);
    ASSERT_EQ(second.receiveUntil(continueAnswer), continueAnswer);
    ASSERT_TRUE(second.send(std::string(bodyBytes, '2')));
    EXPECT_EQ(second.receiveAnswers(1).rfind("HTTP/1.1 200", 0), 0u);
    std::set<std::string> bodies;
    for (const auto& request : server.requestsTo("app/updateMyPicture")) bodies.insert(request.body);
    EXPECT_TRUE(bodies == std::set<std::string>({std::string(bodyBytes, '1'), std::string(bodyBytes, '2')}));
}
