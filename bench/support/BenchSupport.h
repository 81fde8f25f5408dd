#pragma once
// Pieces the benchmark programs share.
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <system_error>
#include <unistd.h>

#include "Foundation/NSPathUtilities.h"
#include "Foundation/NSUserDefaults.h"

namespace bench {

inline double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The whole process's processor time so far, every thread's, in seconds.
inline double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return double(time.tv_sec) + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The app's bundle resources in the source tree.
inline std::string resourcesFolder() {
    return (std::filesystem::path(__FILE__).parent_path() / "../../app/Resources").lexically_normal().string();
}

inline std::string makeTemporaryHome() {
    std::error_code error;
    std::string base = std::filesystem::temp_directory_path(error).string();
    if (error || base.empty()) base = "/tmp";
    std::string pattern = base + "/carivo-bench-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// A fresh app home for the run, removed afterwards; earlier runs' caches and defaults don't answer.
class BenchmarkHome {
public:
    BenchmarkHome() : path_(makeTemporaryHome()) {
        if (path_.empty()) return;
        setenv("CARIVO_HOME", path_.c_str(), 1);
        forget();
    }
    ~BenchmarkHome() {
        if (path_.empty()) return;
        unsetenv("CARIVO_HOME");
        forget();
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    BenchmarkHome(const BenchmarkHome&) = delete;
    BenchmarkHome& operator=(const BenchmarkHome&) = delete;

    bool ready() const { return !path_.empty(); }

private:
    static void forget() {
        NSResetHomeDirectoryForTesting();
        NSUserDefaults::resetStandardUserDefaultsForTesting();
    }
    std::string path_;
};

// The app writes model and view lifetimes to the console in every build; keep them out of the report.
class SilencedStderr {
public:
    SilencedStderr() : saved_(dup(STDERR_FILENO)) {
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            dup2(devNull, STDERR_FILENO);
            close(devNull);
        }
    }
    ~SilencedStderr() {
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    SilencedStderr(const SilencedStderr&) = delete;
    SilencedStderr& operator=(const SilencedStderr&) = delete;

private:
    int saved_;
};

}  // namespace bench
