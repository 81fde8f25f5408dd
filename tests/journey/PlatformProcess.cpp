/*
 * Runs the platform server as a child process inside a private temporary home and learns its port
 * from a file the server writes. The constructor makes the home with mkdtemp. start forks, and the
 * child points HOME and its working folder at that home before exec'ing the server with port 0 and
 * the port file's path; the parent then polls that file. stop sends SIGTERM and reaps the child.
 * The destructor calls stop before deleting the folder, so the server has ended before its files
 * go.
 */
#include "journey/PlatformProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

PlatformProcess::PlatformProcess() {
    // mkdtemp fills in the six X's in place, so the pattern has to be a writable buffer; if it
    // fails, home_ stays empty and start refuses to run.
    std::string pattern = (std::filesystem::temp_directory_path() / "carivo-platform-XXXXXX").string();
    if (mkdtemp(pattern.data())) home_ = pattern;
    portFile_ = home_ + "/port";
}

PlatformProcess::~PlatformProcess() {
    stop();
    std::error_code ignored;
    if (!home_.empty()) std::filesystem::remove_all(home_, ignored);
}

bool PlatformProcess::start() {
    if (home_.empty()) {
        error_ = "no temporary home folder";
        return false;
    }
    pid_ = fork();
    if (pid_ < 0) {
        error_ = "fork failed";
        return false;
    }
    // In the child, failures end it with _exit, which runs none of the parent's exit handlers: 126
    // when the home can't be entered, 127 when the exec fails.
    if (pid_ == 0) {
        setenv("HOME", home_.c_str(), 1);
        if (chdir(home_.c_str()) != 0) _exit(126);
        execl(CARIVO_PLATFORM_BINARY, CARIVO_PLATFORM_BINARY, "--port", "0", "--port-file", portFile_.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    return waitForPortFile(10);
}

bool PlatformProcess::waitForPortFile(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(portFile_);
        // A missing or empty file fails the extraction, and so does a port of 0, so the loop polls
        // again every 20 ms.
        if (in >> port_ && port_ > 0) return true;
        int status = 0;
        // WNOHANG checks without blocking whether the child has ended; after reaping it, pid_ is
        // reset so stop sends no signal.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error_ = "carivo-platform ended before it wrote its port";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error_ = "carivo-platform wrote no port in time";
    return false;
}

void PlatformProcess::stop() {
    // A negative pid_ covers a failed fork and an already stopped server, so calling stop twice
    // does nothing the second time.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

// The port stays 0 if start never read one.
std::string PlatformProcess::baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }
