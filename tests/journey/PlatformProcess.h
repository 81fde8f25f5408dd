#pragma once
#include <string>
#include <sys/types.h>

// The platform server as its own process ("carivo-platform --port 0 --port-file FILE") on a free
// loopback port, with a fresh home folder of its own. Stopped (SIGTERM, then waited for) on destruction.
class PlatformProcess {
public:
    PlatformProcess();
    ~PlatformProcess();
    PlatformProcess(const PlatformProcess&) = delete;
    PlatformProcess& operator=(const PlatformProcess&) = delete;

    // False, with the reason in error(), when the process did not start or wrote no port in time.
    bool start();
    void stop();

    int port() const { return port_; }
    // "http://127.0.0.1:PORT"
    std::string baseURL() const;
    const std::string& error() const { return error_; }

private:
    bool waitForPortFile(double seconds);

    std::string home_;
    std::string portFile_;
    pid_t pid_ = -1;
    int port_ = 0;
    std::string error_;
};
