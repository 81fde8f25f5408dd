// Load on the local platform server, run by hand: bench_server_load [--platform PATH] [--slow N]
// [--clients N] [--seconds S]. It starts carivo-platform (by default the one next to this program) as
// a process of its own, so that its memory can be read, and measures:
//  1. with N slow connections open (300), each sending one byte of its request head a second, how long
//     a normal request takes on a fresh connection (goal: within 1 s), and how many of the slow
//     connections the server has closed by the end; then the same with N slow request bodies, half of
//     them long (1 MB announced) and half announced with "Expect: 100-continue", a byte a second each;
//  2. with C clients (200) on kept-alive connections reading project lists and details for S seconds
//     (15), the requests per second, the latency percentiles (goal: p99 at most 100 ms) and the errors;
//  3. the server's resident memory after a warm-up, at its peak, and a few seconds after the load.
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// posix_spawn takes the environment explicitly; passing this one lets the platform child inherit
// every variable this program was started with.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Defaults for each flag not given; parseOptions overwrites platform before reading the flags, so
// "--platform" can still replace it.
struct Options {
    std::string platform;
    int slowConnections = 300;
    int clients = 200;
    int seconds = 15;
};

// readlink does not end the path with a NUL and returns its length, or -1 on failure, which yields
// an empty text here; the part before the last slash is kept, so "/x/bench/bench_server_load"
// gives "/x/bench".
std::string folderOfThisProgram() {
    char path[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string text(path, length > 0 ? static_cast<size_t>(length) : 0);
    return text.substr(0, text.rfind('/'));
}

// Flags come in name/value pairs from argv[1] on; the loop stops when a name has no value after
// it, and the final parity test rejects that case: with argc 4 (program, "--slow", "10",
// "--clients") the result is false. Values go through atoi, so a non-number becomes 0 without
// complaint.
bool parseOptions(int argc, char** argv, Options& options) {
    options.platform = folderOfThisProgram() + "/carivo-platform";
    for (int index = 1; index + 1 < argc; index += 2) {
        const std::string name = argv[index];
        const std::string value = argv[index + 1];
        if (name == "--platform")
            options.platform = value;
        else if (name == "--slow")
            options.slowConnections = std::atoi(value.c_str());
        else if (name == "--clients")
            options.clients = std::atoi(value.c_str());
        else if (name == "--seconds")
            options.seconds = std::atoi(value.c_str());
        else
            return false;
    }
    return argc % 2 == 1;
}

// Keeps fractions of a millisecond, which the percentiles and the "%.1f" prints rely on.
double milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// The platform server as a child process.
class PlatformProcess {
public:
    // The port file is named after this process's id so runs at the same time keep apart, and is
    // removed first so a port left by an earlier run is not read. It is reread every 10 ms for up
    // to 10 s; a failed or empty read leaves port_ at 0 and the loop keeps waiting. If the spawn
    // fails, pid_ is -1 and port_ stays 0, which main reports.
    explicit PlatformProcess(const std::string& program) {
        portFile_ = "/tmp/bench-server-load-" + std::to_string(getpid()) + ".port";
        std::remove(portFile_.c_str());
        std::vector<std::string> arguments{program, "--port-file", portFile_};
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
        const auto deadline = Clock::now() + 10s;
        while (pid_ > 0 && port_ <= 0 && Clock::now() < deadline) {
            std::ifstream in(portFile_);
            in >> port_;
            if (port_ <= 0) std::this_thread::sleep_for(10ms);
        }
    }
    // waitpid blocks until the child has exited after SIGTERM, so the port is free and no zombie
    // remains when this program ends.
    ~PlatformProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::remove(portFile_.c_str());
    }

    int port() const { return port_; }
    // Resident memory in KB ("VmRSS"), or the peak of it ("VmHWM").
    long memoryKB(const std::string& field = "VmRSS") const {
        // With pid_ at -1 or the child gone, the file does not open and the method returns -1.
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            // rfind at position 0 is a prefix test; atol skips the spaces after the colon and
            // stops at " kB".
            if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string portFile_;
};

// TCP_NODELAY keeps the small requests and the single trickled bytes from being held back; the 10
// s receive timeout makes a stalled server a failed recv in get rather than a hang.
int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    timeval timeout{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    return fd;
}

struct Answer {
    int status = 0;
    bool closes = false;  // "Connection: close"
    std::string body;
};

// Sends a GET of `target` on `fd` and reads its answer; nothing when the connection failed.
std::optional<Answer> get(int fd, const std::string& target) {
    // HTTP/1.1 requires Host; no Connection header is sent, so the server may keep the connection
    // open for the next request.
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
        return std::nullopt;
    std::string received;
    size_t headEnd = std::string::npos;
    size_t length = 0;
    char buffer[16384];
    for (;;) {
        // Reading stops once the head and Content-Length body bytes are in: a head ending at
        // offset 100 with length 50 needs 154 bytes.
        if (headEnd != std::string::npos && received.size() >= headEnd + 4 + length) break;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) return std::nullopt;
        received.append(buffer, static_cast<size_t>(got));
        // The head end is searched for only until found; a Content-Length field is accepted only
        // inside the head (16 is the length of "Content-Length: "), otherwise the body is taken as
        // empty. The match is case-sensitive.
        if (headEnd == std::string::npos && (headEnd = received.find("\r\n\r\n")) != std::string::npos) {
            const size_t field = received.find("Content-Length: ");
            length = field < headEnd ? std::strtoul(received.c_str() + field + 16, nullptr, 10) : 0;
        }
    }
    Answer answer;
    // Offset 9 skips "HTTP/1.1 ", so "HTTP/1.1 200 OK" gives 200.
    answer.status = std::atoi(received.c_str() + 9);
    answer.closes = received.substr(0, headEnd).find("Connection: close") != std::string::npos;
    answer.body = received.substr(headEnd + 4, length);
    return answer;
}

// The reads the clients make: list pages of every order and category, and project details.
std::vector<std::string> readTargets(int port) {
    // Three orders times three pages give nine list targets, plus two more lists make eleven fixed
    // ones; detail targets are added only if the first list page answers with a "data" array.
    const std::string api = "/opennews/app/";
    std::vector<std::string> targets;
    for (const char* order : {"NEW_ARRIVAL", "MOST_DONATIONS", "LEAST_DONATIONS"}) {
        for (int page = 1; page <= 3; ++page)
            targets.push_back(api + "getCharityProjectsByCategory?categoryName=ALL&orderType=" + order +
                              "&pageStart=" + std::to_string(page) + "&pageSize=10");
    }
    targets.push_back(api + "getHomeProjects?categoryName=ALL&pageStart=1&pageSize=10");
    targets.push_back(api + "getHotAndStickProjects?categoryName=ALL&pageStart=1&pageSize=10");
    const int fd = connectTo(port);
    const auto list = fd >= 0 ? get(fd, targets.front()) : std::nullopt;
    if (fd >= 0) ::close(fd);
    if (list) {
        const auto answer = nlohmann::json::parse(list->body, nullptr, false);
        if (answer.is_object() && answer.contains("data")) {
            for (const auto& project : answer["data"])
                targets.push_back(api + "getCharityProjectWithLatestNotice?id=" + project.value("id", ""));
        }
    }
    return targets;
}

// One normal request on a fresh connection: its time, or nothing when it failed.
std::optional<Clock::duration> timedFreshRequest(int port, const std::string& target) {
    const auto start = Clock::now();
    const int fd = connectTo(port);
    if (fd < 0) return std::nullopt;
    const auto answer = get(fd, target);
    ::close(fd);
    if (!answer || answer->status != 200) return std::nullopt;
    return Clock::now() - start;
}

// How the slow connections of a phase start: the bytes each sends first, by its index.
struct SlowOpening {
    const char* description;
    std::string (*bytes)(int index);
};

// Only the request line is sent, so the head stays unfinished and every trickled "x" extends it.
std::string slowHead(int) { return "GET /opennews/app/getHome HTTP/1.1\r\n"; }

// Odd indexes announce 1000 bytes and wait for 100 Continue, even ones announce 1048576; the head
// is complete, so each trickled byte is body.
std::string slowBody(int index) {
    const bool asksFirst = index % 2 == 1;
    return std::string("POST /opennews/app/updateMyPicture HTTP/1.1\r\nHost: 127.0.0.1\r\n") +
           (asksFirst ? "Expect: 100-continue\r\nContent-Length: 1000\r\n\r\n" : "Content-Length: 1048576\r\n\r\n");
}

// The slow connections are opened first, a thread then sends each open one a byte a second, and
// the main thread times ten normal requests 500 ms apart after a 2 s settling time; with the final
// 6 s wait that makes the 13 s the report names.
void slowConnectionsPhase(const PlatformProcess& platform, const Options& options, const std::string& target,
                          const SlowOpening& opening) {
    std::vector<int> slow;
    for (int index = 0; index < options.slowConnections; ++index) {
        const int fd = connectTo(platform.port());
        const std::string bytes = opening.bytes(index);
        if (fd >= 0 && ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size()))
            slow.push_back(fd);
    }
    std::atomic<bool> done = false;
    std::atomic<int> closedByServer = 0;
    std::thread trickle([&] {
        std::vector<bool> open(slow.size(), true);
        // A connection counts as closed when it is readable and recv returns end of stream or an
        // error, or when the one-byte send fails; a byte the server did send is read and dropped
        // without counting.
        while (!done) {
            for (size_t index = 0; index < slow.size(); ++index) {
                if (!open[index]) continue;
                pollfd watched{slow[index], POLLIN, 0};
                char byte = 0;
                const bool closed = (::poll(&watched, 1, 0) > 0 && ::recv(slow[index], &byte, 1, MSG_DONTWAIT) <= 0) ||
                                    ::send(slow[index], "x", 1, MSG_NOSIGNAL) != 1;
                if (closed) {
                    open[index] = false;
                    ++closedByServer;
                }
            }
            // Sleeping in 100 ms steps lets the thread notice done within a tenth of a second
            // rather than a full second.
            for (int tick = 0; tick < 10 && !done; ++tick) std::this_thread::sleep_for(100ms);
        }
    });

    std::this_thread::sleep_for(2s);  // let the slow connections settle in
    std::vector<double> times;
    int failed = 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (auto time = timedFreshRequest(platform.port(), target))
            times.push_back(milliseconds(*time));
        else
            ++failed;
        std::this_thread::sleep_for(500ms);
    }
    std::this_thread::sleep_for(6s);
    done = true;
    trickle.join();
    for (int fd : slow) ::close(fd);

    // -1 means no normal request was answered.
    const double slowest = times.empty() ? -1 : *std::max_element(times.begin(), times.end());
    std::printf("slow connections: %zu open, %s\n", slow.size(), opening.description);
    std::printf("  normal requests meanwhile: %zu answered, %d failed, slowest %.1f ms (goal: within 1000 ms)\n",
                times.size(), failed, slowest);
    std::printf("  slow connections closed by the server after 13 s: %d of %zu\n", closedByServer.load(), slow.size());
}

// Each client fills its own result, so the threads share nothing until the phase merges them after
// the joins.
struct LoadResult {
    std::vector<double> latencies;  // ms
    long errors = 0;
};

// Starting at turn = first spreads the clients over different targets. A failed or non-200 answer
// drops the connection and the next turn reconnects; that reconnect time is counted in the next
// latency. The end time is checked only between requests, so the last one may finish after it.
void keptAliveClient(int port, const std::vector<std::string>& targets, size_t first, Clock::time_point end,
                     LoadResult& result) {
    int fd = connectTo(port);
    for (size_t turn = first; Clock::now() < end; ++turn) {
        const auto start = Clock::now();
        if (fd < 0) fd = connectTo(port);
        const auto answer = fd >= 0 ? get(fd, targets[turn % targets.size()]) : std::nullopt;
        if (!answer || answer->status != 200) {
            ++result.errors;
            if (fd >= 0) ::close(fd);
            fd = -1;
            continue;
        }
        result.latencies.push_back(milliseconds(Clock::now() - start));
        if (answer->closes) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd >= 0) ::close(fd);
}

// Nearest rank by index: 1000 sorted values at 0.99 give index 990; 50 values give 49, the last,
// through the clamp.
double percentile(const std::vector<double>& sorted, double fraction) {
    if (sorted.empty()) return -1;
    return sorted[std::min(sorted.size() - 1, static_cast<size_t>(fraction * static_cast<double>(sorted.size())))];
}

// All clients share one end time; the elapsed time is taken after every join, so the rate divides
// by the real span including requests that ran over.
void keptAliveLoadPhase(const PlatformProcess& platform, const Options& options,
                        const std::vector<std::string>& targets) {
    std::vector<LoadResult> results(static_cast<size_t>(options.clients));
    std::vector<std::thread> clients;
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(options.seconds);
    for (size_t index = 0; index < results.size(); ++index)
        clients.emplace_back(keptAliveClient, platform.port(), std::cref(targets), index, end,
                             std::ref(results[index]));
    for (auto& client : clients) client.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    std::vector<double> latencies;
    long errors = 0;
    for (const auto& result : results) {
        latencies.insert(latencies.end(), result.latencies.begin(), result.latencies.end());
        errors += result.errors;
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("kept-alive load: %d clients reading %zu lists and details for %d s\n", options.clients, targets.size(),
                options.seconds);
    std::printf(
        "  %zu answers (%.0f/s), %ld errors; latency p50 %.1f ms, p99 %.1f ms (goal: at most 100 ms), max %.1f ms\n",
        latencies.size(), static_cast<double>(latencies.size()) / seconds, errors, percentile(latencies, 0.5),
        percentile(latencies, 0.99), latencies.empty() ? -1 : latencies.back());
}

}  // namespace

// Exit code 2 for bad flags, 1 when the platform never wrote its port.
int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: bench_server_load [--platform PATH] [--slow N] [--clients N] [--seconds S]\n");
        return 2;
    }
    PlatformProcess platform(options.platform);
    if (platform.port() <= 0) {
        std::fprintf(stderr, "bench_server_load: cannot start %s\n", options.platform.c_str());
        return 1;
    }
    const auto targets = readTargets(platform.port());
    // Results are ignored; this only makes the server build each answer once before the memory
    // baseline.
    for (const auto& target : targets)  // warm-up: every answer once
        timedFreshRequest(platform.port(), target);
    const long startKB = platform.memoryKB();

    // targets.front() is the first list page, the same fresh request for both slow phases.
    slowConnectionsPhase(platform, options, targets.front(), {"each sending a header byte a second", slowHead});
    slowConnectionsPhase(platform, options, targets.front(),
                         {"each sending a body byte a second (half 1 MB long, half after 100 Continue)", slowBody});
    keptAliveLoadPhase(platform, options, targets);
    std::this_thread::sleep_for(6s);  // past the idle timeout of the last kept-alive connections
    std::printf("server memory: %ld KB after the warm-up, peak %ld KB, %ld KB 6 s after the load\n", startKB,
                platform.memoryKB("VmHWM"), platform.memoryKB());
    return 0;
}
