#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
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

std::string getRequest(const std::string& endpoint) {
    return "GET /opennews/" + endpoint + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

class SlowClientTest : public ::testing::Test {
protected:
    void start(const ConnectionLimits& limits = {}) {
        server.setConnectionLimits(limits);
        port = server.start();
        ASSERT_GT(port, 0);
    }
    bool normalRequestIsAnswered() const {
        httplib::Client http("127.0.0.1", port);
        http.set_read_timeout(10);
        auto result = http.Get("/opennews/app/getAllCategories");
        return result && result->status == 200 && result->body.find("\"success\":true") != std::string::npos;
    }

    PlatformServer server;
    int port = 0;
};

}  // namespace

// More connections than the server has workers, each stopped somewhere: before its first byte, inside
// its request head or its body (where a byte comes now and then), or idle after an answer it kept the
// connection for.
TEST_F(SlowClientTest, ConnectionsThatStallDoNotKeepOthersFromBeingAnswered) {
    start();
    const ConnectionLimits limits;
    std::mutex stalledMutex;
    std::vector<std::unique_ptr<RawConnection>> stalled;
    std::atomic<bool> answered = false;
    std::thread trickle([&] {
        while (!answered) {
            {
                std::lock_guard lock(stalledMutex);
                for (size_t index = 0; index < stalled.size(); ++index) {
                    if (index % 4 == 1 || index % 4 == 2) stalled[index]->send("x");
                }
            }
            std::this_thread::sleep_for(200ms);
        }
    });
    for (size_t index = 0; index < 4 * limits.workerCount; ++index) {
        auto connection = std::make_unique<RawConnection>(port);
        bool stalls = connection->connected();
        switch (index % 4) {
            case 0: break;
            case 1: stalls = stalls && connection->send(partialHead); break;
            case 2: stalls = stalls && connection->send(partialBody); break;
            case 3:
                stalls = stalls && connection->send(getRequest("app/getHome")) &&
                         connection->receiveAnswers(1).find("HTTP/1.1 200") != std::string::npos;
                break;
        }
        EXPECT_TRUE(stalls) << index;
        std::lock_guard lock(stalledMutex);
        stalled.push_back(std::move(connection));
    }
    EXPECT_TRUE(normalRequestIsAnswered());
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
