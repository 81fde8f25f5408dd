#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "Foundation/PropertyList.h"
#include "journey/ChildProgram.h"
#include "journey/PlatformProcess.h"
#include "support/TestHome.h"

namespace {

// What a moment of sending is counted from.
enum class After {
    Spawn,       // the program started, its main not reached yet
    MainBegins,  // the app's home lock taken: the first thing main does once it takes the signals
    FirstFrame,  // the window has shown its first frame
};

struct StopMoment {
    const char* name;
    After after;
    double delaySeconds;
};

void PrintTo(const StopMoment& moment, std::ostream* out) { *out << moment.name; }

std::string textOfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Page processes started by the app `parent` that are still there (they are told their app's id when started).
int pageProcessesOf(pid_t parent) {
    const std::string mark = std::string("--parent") + '\0' + std::to_string(parent) + '\0';
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string commandLine = textOfFile(entry.path().string() + "/cmdline");
        if (commandLine.find("carivo-pages") != std::string::npos && commandLine.find(mark) != std::string::npos)
            ++count;
    }
    return count;
}

// The carivo program as a person starts it, against the platform, with SDL's dummy video driver in place of a
// display (saving each frame it shows into frames()).
class AppStopTest : public CarivoTestCase, public testing::WithParamInterface<StopMoment> {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        ASSERT_TRUE(platform.start()) << platform.error();
        std::filesystem::create_directories(frames());
    }
    // An app a failed step left running goes.
    void TearDown() override {
        if (app > 0) {
            kill(app, SIGKILL);
            waitpid(app, nullptr, 0);
        }
        CarivoTestCase::TearDown();
    }

    std::string appHome() const { return testHome() + "/app"; }
    std::string frames() const { return testHome() + "/frames"; }
    std::string preferences() const { return appHome() + "/Library/Preferences"; }

    // Started with SIGTERM and SIGINT blocked, as by a launcher that holds them for the program to take: one sent
    // before the program's main runs waits for main to take it instead of ending the process then.
    void startApp() {
        auto environment = environmentWith({{"CARIVO_API_BASE_URL", platform.baseURL() + "/opennews/"},
                                            {"CARIVO_ATTACHMENT_BASE_URL", platform.baseURL() + "/files/original"},
                                            {"CARIVO_WEB_BASE_URL", platform.baseURL()},
                                            {"CARIVO_HOME", appHome()},
                                            {"SDL_VIDEODRIVER", "dummy"},
                                            {"SDL_VIDEO_DUMMY_SAVE_FRAMES", "1"}});
        std::vector<std::string> arguments = {CARIVO_APP_BINARY};
        const std::string output = testHome() + "/app.out";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, frames().c_str());
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t held;
        sigemptyset(&held);
        sigaddset(&held, SIGTERM);
        sigaddset(&held, SIGINT);
        posix_spawnattr_setsigmask(&attributes, &held);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
        const int failed = posix_spawn(&app, CARIVO_APP_BINARY, &actions, &attributes, pointersTo(arguments).data(),
                                       pointersTo(environment).data());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0) app = -1;
    }

    // The app's end within `seconds`: its status, or nothing (it is still running).
    std::optional<int> ending(double seconds) {
        int status = 0;
        if (!waitFor([&] { return waitpid(app, &status, WNOHANG) == app; }, seconds)) return std::nullopt;
        ended = app;
        app = -1;
        return status;
    }

    bool hasShownAFrame() const { return !std::filesystem::is_empty(frames()); }

    PlatformProcess platform;
    pid_t app = -1;
    pid_t ended = -1;
};

// SIGTERM at any moment of a start ends the app its own way: status 0 (the sanitizers' checks at exit included), its
// preferences whole if it wrote any, no page process left.
TEST_P(AppStopTest, EndsWithStatusZeroAndWholePreferences) {
    const StopMoment moment = GetParam();
    startApp();
    ASSERT_GT(app, 0);
    if (moment.after == After::MainBegins)
        ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(appHome() + "/Library/carivo.lock"); }, 60));
    if (moment.after == After::FirstFrame) ASSERT_TRUE(waitFor([&] { return hasShownAFrame(); }, 60));
    std::this_thread::sleep_for(std::chrono::duration<double>(moment.delaySeconds));
    ASSERT_EQ(kill(app, SIGTERM), 0);

    const auto status = ending(60);
    ASSERT_TRUE(status) << "the app did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << (WIFSIGNALED(*status) ? "ended by signal " + std::to_string(WTERMSIG(*status))
                                 : "status " + std::to_string(WEXITSTATUS(*status)))
        << "\n"
        << textOfFile(testHome() + "/app.out");
    if (std::filesystem::exists(preferences())) {
        for (const auto& file : std::filesystem::directory_iterator(preferences())) {
            EXPECT_EQ(file.path().filename(), "com.carivo.app.plist") << "a file written halfway";
            EXPECT_TRUE(PlistValue::contentsOfFile(file.path().string())) << "preferences not whole";
        }
    }
    EXPECT_EQ(pageProcessesOf(ended), 0);
}

const StopMoment kStopMoments[] = {
    {"BeforeMain", After::Spawn, 0},
    {"AsMainBegins", After::MainBegins, 0},
    {"AFewMillisecondsIn", After::MainBegins, 0.005},
    {"TensOfMillisecondsIn", After::MainBegins, 0.04},
    {"DuringTheLaunch", After::MainBegins, 0.3},
    {"WithTheWindowUp", After::FirstFrame, 0.2},
};

INSTANTIATE_TEST_SUITE_P(StopRequested, AppStopTest, testing::ValuesIn(kStopMoments),
                         [](const testing::TestParamInfo<StopMoment>& info) { return info.param.name; });

}  // namespace
