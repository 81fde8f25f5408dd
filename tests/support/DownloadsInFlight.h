#pragma once
#include <atomic>
#include <httplib.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class NSURLSession;

// For tests of how a program ends, run in a child process: a picture server on 127.0.0.1 that answers
// each picture after a few milliseconds, and downloads whose completions store the picture under the
// MD5 of its file (as the image cache does). A completion that starts after ended() ends the process
// with kCompletionAfterEnd.
class DownloadsInFlight {
public:
    static constexpr int kCompletionAfterEnd = 4;
    static constexpr int kCompletionStillRunning = 5;
    static constexpr int kNetworkThreadAlive = 6;

    DownloadsInFlight();
    ~DownloadsInFlight();
    DownloadsInFlight(const DownloadsInFlight&) = delete;
    DownloadsInFlight& operator=(const DownloadsInFlight&) = delete;

    // Starts `count` downloads, spread over the sessions in turn.
    void start(int count, const std::vector<std::shared_ptr<NSURLSession>>& sessions);
    int completed() const { return state_->completed; }
    // Waits (spinning, with a deadline) until `count` completions have run.
    void waitForCompleted(int count) const;
    // The program has ended its app: no completion may be running (else kCompletionStillRunning), no
    // network thread alive (kNetworkThreadAlive), and none may start in the time any picture takes to be
    // answered (kCompletionAfterEnd).
    void ended();

private:
    struct State {
        std::atomic<bool> ended{false};
        std::atomic<int> running{0};
        std::atomic<int> completed{0};
    };

    httplib::Server server_;
    std::thread serving_;
    int port_ = 0;
    int started_ = 0;
    std::string folder_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
