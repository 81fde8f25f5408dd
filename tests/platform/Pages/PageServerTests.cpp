#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "Pages/PageServer.h"
#include "UIKit/PageChannel.h"

namespace page_server_tests {

constexpr uint32_t kOwe = 0x7001;

// The app's end of a server's channel, with the server serving on a thread of its own until the channel closes.
class ServedChannel {
public:
    template <typename Install>
    explicit ServedChannel(Install install) {
        int fds[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        app_ = std::make_unique<PageChannel>(UniqueFd(fds[0]));
        thread_ = std::thread([this, install, fd = fds[1]] {
            PageServer server(fd);
            server.setProcessorAllowance(false);  // no processor limit on the test's process
            install(server);
            status_ = server.run();
        });
    }
    ~ServedChannel() {
        app_.reset();  // the server ends with its channel
        thread_.join();
    }
    void tell(uint32_t kind) {
        app_->queue(PageMessage(kind));
        app_->flush();
    }

private:
    std::unique_ptr<PageChannel> app_;
    std::thread thread_;
    std::atomic<int> status_{-1};
};

void waitFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// A tick nothing is owed to neither runs nor wakes the server: the server sleeps until a request comes; once a
// request makes it owed, it runs every period, and it stops again when nothing is owed any more.
TEST(PageServer, ATickRunsOnlyWhileSomethingIsOwedAndTheServerSleepsMeanwhile) {
    std::atomic<bool> owed{false};
    std::atomic<int> runs{0}, asked{0};
    {
        ServedChannel channel([&](PageServer& server) {
            server.on(kOwe, [&](PageMessage) { owed = !owed; });
            server.every(
                0.05, [&] { ++runs; },
                [&] {
                    ++asked;
                    return owed.load();
                });
        });
        waitFor(0.5);
        EXPECT_EQ(runs.load(), 0);
        EXPECT_LE(asked.load(), 3) << "the server woke while nothing was owed";
        channel.tell(kOwe);
        waitFor(0.5);
        const int whileOwed = runs.load();
        EXPECT_GE(whileOwed, 4) << "a 0.05 s tick over 0.5 s";
        channel.tell(kOwe);
        waitFor(0.2);
        const int settled = runs.load();
        const int askedBefore = asked.load();
        waitFor(0.5);
        EXPECT_EQ(runs.load(), settled);
        EXPECT_LE(asked.load() - askedBefore, 2) << "the server woke while nothing was owed";
    }
}

// A tick without a condition runs all along, beside one that is owed nothing.
TEST(PageServer, ATickWithoutConditionRunsAllAlong) {
    std::atomic<int> always{0}, never{0};
    {
        ServedChannel channel([&](PageServer& server) {
            server.every(0.05, [&] { ++always; });
            server.every(
                0.05, [&] { ++never; }, [] { return false; });
        });
        waitFor(0.5);
    }
    EXPECT_GE(always.load(), 4);
    EXPECT_EQ(never.load(), 0);
}

}  // namespace page_server_tests
