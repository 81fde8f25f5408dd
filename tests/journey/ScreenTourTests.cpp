#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "journey/ChildProgram.h"
#include "journey/PlatformProcess.h"
#include "support/TestHome.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct TourRun {
    int exitCode = -1;  // -1: the tour did not end by itself
    std::string output;
    std::string errors;
};

std::string contentsOf(const std::string& path) {
    std::ifstream in(path);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// The screen tour as `./carivo.sh run` starts it without a display: carivo-tour against the platform.
class ScreenTourTest : public CarivoTestCase {
protected:
    std::string pictures() const { return testHome() + "/screens"; }
    // A person's own home, named in CARIVO_HOME as the window app is started.
    std::string personsHome() const { return testHome() + "/person"; }

    // `whileRunning` is given the tour's process as soon as it has started.
    TourRun runTour(const std::string& platformAddress, const std::function<void(pid_t)>& whileRunning = nullptr) {
        auto environment = environmentWith({{"CARIVO_API_BASE_URL", platformAddress + "/opennews/"},
                                            {"CARIVO_ATTACHMENT_BASE_URL", platformAddress + "/files/original"},
                                            {"CARIVO_WEB_BASE_URL", platformAddress},
                                            {"CARIVO_HOME", personsHome()}});
        std::vector<std::string> arguments = {CARIVO_TOUR_BINARY, pictures()};
        const std::string outputFile = testHome() + "/tour.out", errorFile = testHome() + "/tour.err";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        pid_t child = -1;
        const int spawned = posix_spawn(&child, CARIVO_TOUR_BINARY, &actions, nullptr, pointersTo(arguments).data(),
                                        pointersTo(environment).data());
        posix_spawn_file_actions_destroy(&actions);
        TourRun run;
        if (spawned != 0) return run;
        if (whileRunning) whileRunning(child);
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
        run.output = contentsOf(outputFile);
        run.errors = contentsOf(errorFile);
        return run;
    }

    size_t pictureCount() const {
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(pictures()))
            count += entry.path().extension() == ".png";
        return count;
    }
};

// Every run of `./carivo.sh run` starts a fresh platform that knows no session of an earlier run: the
// second tour pictures every screen as the first did, and the person's own home stays out of it.
TEST_F(ScreenTourTest, EveryRunPicturesEveryScreenFromACleanHomeOfItsOwn) {
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        PlatformProcess platform;  // fresh for every run, as `./carivo.sh run` starts it
        ASSERT_TRUE(platform.start()) << platform.error();
        const TourRun tour = runTour(platform.baseURL());
        EXPECT_EQ(tour.exitCode, 0) << tour.errors;
        EXPECT_EQ(pictureCount(), 36u);
        EXPECT_THAT(tour.output, HasSubstr("\n36 screen pictures in "));
        EXPECT_THAT(tour.output, Not(HasSubstr("用户认证失败")));
    }
    EXPECT_FALSE(std::filesystem::exists(personsHome())) << "the tour used the home named in CARIVO_HOME";
}

// Without an answering platform no list has a row, so no project opens: the tour fails and names the
// screens it could not picture, and an earlier run's pictures of them are gone.
TEST_F(ScreenTourTest, ScreensThatDidNotShowFailTheTourByName) {
    std::filesystem::create_directories(pictures());
    std::ofstream(pictures() + "/project-detail.png") << "an earlier run's picture";

    const TourRun tour = runTour("http://127.0.0.1:1");

    EXPECT_EQ(tour.exitCode, 1);
    EXPECT_THAT(tour.errors, HasSubstr("did not picture"));
    EXPECT_THAT(tour.errors, HasSubstr("project-detail, share-sheet, notices"));
    EXPECT_FALSE(std::filesystem::exists(pictures() + "/project-detail.png"));
    EXPECT_TRUE(std::filesystem::exists(pictures() + "/home.png"));
}

// SIGTERM while the tour walks ends it at its next screen, its own way: status 0, every picture written so far whole.
TEST_F(ScreenTourTest, SIGTERMEndsTheTourWithEveryPictureWrittenWhole) {
    PlatformProcess platform;
    ASSERT_TRUE(platform.start()) << platform.error();
    const TourRun tour = runTour(platform.baseURL(), [&](pid_t tourProcess) {
        EXPECT_TRUE(waitFor([&] { return std::filesystem::exists(pictures() + "/projects.png"); }, 60));
        kill(tourProcess, SIGTERM);
    });
    EXPECT_EQ(tour.exitCode, 0) << tour.errors;
    EXPECT_THAT(tour.errors, HasSubstr("asked to end"));
    EXPECT_LT(pictureCount(), 36u);
    const std::string pictureEnd("IEND\xAE\x42\x60\x82", 8);
    for (const auto& entry : std::filesystem::directory_iterator(pictures())) {
        if (!entry.is_regular_file()) continue;  // the tour's home
        const std::string bytes = contentsOf(entry.path().string());
        EXPECT_TRUE(bytes.ends_with(pictureEnd)) << entry.path() << " is not whole";
    }
}

}  // namespace
