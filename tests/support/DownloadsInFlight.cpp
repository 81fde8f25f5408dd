/*
 * Runs a picture server on loopback and downloads from it, for checking from a child process that
 * a program's ending leaves no download completion running, starting or holding a network thread.
 * The constructor starts the server on its own thread and makes a folder named after this
 * process's id; start() hands each download a completion that copies the file into that folder and
 * counts itself in shared atomic state; ended() marks the end and then checks, ending the whole
 * process with a distinct code on each failure. The state sits behind a shared pointer that every
 * completion holds.
 */
#include "support/DownloadsInFlight.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "Foundation/NSDigest.h"
#include "Foundation/NSURLSession.h"

namespace {

// waitForCompleted gives up silently here, so a test that times out sees a count short of what it
// waited for.
constexpr auto kDeadline = std::chrono::seconds(20);  // only reached when something is broken
// Longer than any picture takes to be answered.
constexpr auto kLateCompletionWindow = std::chrono::milliseconds(100);

// Counts this process's threads by the name in each task's comm file, which the kernel truncates
// to 15 characters.
size_t threadsNamed(const std::string& name) {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(entry.path() / "comm");
        std::string threadName;
        std::getline(comm, threadName);
        if (threadName == name) ++count;
    }
    return count;
}

template <class Predicate>
void spinUntil(Predicate done, std::chrono::steady_clock::duration limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
}

}  // namespace

DownloadsInFlight::DownloadsInFlight()
    : folder_((std::filesystem::temp_directory_path() / ("carivo-pictures-" + std::to_string(::getpid()))).string()) {
    std::filesystem::create_directories(folder_);
    // The handler holds its own reference to the state and answers with 4096 bytes after sleeping
    // for the `ms` query parameter.
    server_.Get("/picture", [state = state_](const httplib::Request& request, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(request.get_param_value("ms"))));
        response.set_content(std::string(4096, 'p'), "image/jpeg");
    });
    // Each connection serves a single request and then closes.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    // The constructor spins until the listener is running, so start() never requests from a server
    // that is not yet accepting.
    serving_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
}

// The server is stopped before joining, since listen_after_bind() only returns once stop() is
// called.
DownloadsInFlight::~DownloadsInFlight() {
    server_.stop();
    serving_.join();
    std::filesystem::remove_all(folder_);
}

void DownloadsInFlight::start(int count, const std::vector<std::shared_ptr<NSURLSession>>& sessions) {
    auto store = [state = state_, folder = folder_](std::optional<std::string> path, std::shared_ptr<NSURLResponse>,
                                                    std::optional<NSError>) {
        // Checked on entry, so a completion that began before ended() is counted by `running` and
        // one that begins after it ends the process.
        if (state->ended) std::_Exit(kCompletionAfterEnd);
        ++state->running;
        if (path)
            std::filesystem::copy_file(*path, folder + "/" + md5Hex(*path),
                                       std::filesystem::copy_options::overwrite_existing);
        --state->running;
        ++state->completed;
    };
    // `started_` keeps counting across calls, so delays cycle 0 to 39 ms: the 45th download
    // overall asks for 44 % 40 = 4 ms, always within kLateCompletionWindow.
    for (int n = 0; n < count; ++n, ++started_) {
        const auto url = "http://127.0.0.1:" + std::to_string(port_) + "/picture?ms=" + std::to_string(started_ % 40);
        sessions[n % sessions.size()]
            ->downloadTaskWithRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(url)), store)
            ->resume();
    }
}

void DownloadsInFlight::waitForCompleted(int count) const {
    spinUntil([&] { return state_->completed >= count; }, kDeadline);
}

// The flag is set before the checks, so any completion arriving during them or during the wait
// below exits with kCompletionAfterEnd.
void DownloadsInFlight::ended() {
    state_->ended = true;
    if (state_->running != 0) std::_Exit(kCompletionStillRunning);
    if (threadsNamed("url-session") != 0) std::_Exit(kNetworkThreadAlive);
    // The absence of a late completion can only be watched for a while: downloads in flight at the end
    // would have been answered within it.
    std::this_thread::sleep_for(kLateCompletionWindow);
}
