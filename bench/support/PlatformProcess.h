#pragma once
// The local platform as a process of its own, so that its memory is not counted with the app's.
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace bench {

// carivo-platform started next to this program, on a port of its choosing.
class PlatformProcess {
public:
    explicit PlatformProcess(const std::string& folder) {
        std::error_code error;
        const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error) return;
        const std::string program = (self.parent_path() / "carivo-platform").string();
        const std::string portFile = folder + "/platform.port";
        char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--port-file"),
                              const_cast<char*>(portFile.c_str()), nullptr};
        // Its "listening" line would land among the benchmark's results (which may be JSON).
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        for (int wait = 0; pid_ > 0 && port_ <= 0 && wait < 200; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::ifstream(portFile) >> port_;
        }
    }
    ~PlatformProcess() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    PlatformProcess(const PlatformProcess&) = delete;
    PlatformProcess& operator=(const PlatformProcess&) = delete;

    bool running() const { return pid_ > 0 && port_ > 0; }
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace bench
