// carivo-platform [--port N] [--port-file FILE]
// Serves the local platform on 127.0.0.1 until SIGINT or SIGTERM.
//
// For trying the app with costly pictures, CARIVO_PLATFORM_PICTURES set to "<width>x<height>" draws every
// project picture at that size; set to "endless", every picture is an answer whose body never ends.
// For trying the app with names of real length, CARIVO_PLATFORM_LONG_NAMES=1 lengthens every project, category,
// organization, fund and demo account name to 200 characters of mixed Chinese, English and emoji.
// For trying the app with a notice of many attachments, CARIVO_PLATFORM_ATTACHMENTS=<count> gives every notice
// shown on its own exactly that many attachments (its own, then text files).

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <pthread.h>
#include <string>

#include "LongDemoNames.h"
#include "PlatformServer.h"

namespace {

struct Options {
    int port = 0;
    std::string portFile;
};

bool parseOptions(int argc, char** argv, Options& options) {
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--port" && index + 1 < argc) {
            char* end = nullptr;
            long value = std::strtol(argv[++index], &end, 10);
            if (*end != '\0' || value < 0 || value > 65535) return false;
            options.port = static_cast<int>(value);
        } else if (argument == "--port-file" && index + 1 < argc) {
            options.portFile = argv[++index];
        } else {
            return false;
        }
    }
    return true;
}

// From CARIVO_PLATFORM_PICTURES; false when it is set to something else.
bool readPictureTrial(PlatformServer::PictureTrial& trial) {
    const char* value = std::getenv("CARIVO_PLATFORM_PICTURES");
    if (!value || !*value) return true;
    const std::string text = value;
    if (text == "endless") {
        trial.endlessPictures = true;
        return true;
    }
    int width = 0, height = 0;
    char end = 0;
    if (std::sscanf(value, "%dx%d%c", &width, &height, &end) != 2 || width <= 0 || height <= 0 || width > 16384 ||
        height > 16384)
        return false;
    trial.projectPictureSize = PictureFactory::Size{width, height};
    return true;
}

// From CARIVO_PLATFORM_LONG_NAMES: unset, empty or "0" is off, "1" on; nothing when it is set to something else.
std::optional<bool> readLongNames() {
    const char* value = std::getenv("CARIVO_PLATFORM_LONG_NAMES");
    const std::string text = value ? value : "";
    if (text.empty() || text == "0") return false;
    if (text == "1") return true;
    return std::nullopt;
}

// From CARIVO_PLATFORM_ATTACHMENTS: unset or empty is 0 (each notice's own); nothing when it is not a count
// from 1 to 1,000,000.
std::optional<size_t> readAttachmentCount() {
    const char* value = std::getenv("CARIVO_PLATFORM_ATTACHMENTS");
    if (!value || !*value) return 0;
    char* end = nullptr;
    const long long count = std::strtoll(value, &end, 10);
    if (*end != '\0' || !std::isdigit(static_cast<unsigned char>(*value)) || count < 1 || count > 1000000)
        return std::nullopt;
    return static_cast<size_t>(count);
}

// Written to a temporary name and renamed, so a reader never sees a half-written number.
bool writePortFile(const std::string& path, int port) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << port << "\n";
        if (!out) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::cerr << "usage: carivo-platform [--port N] [--port-file FILE]\n";
        return 2;
    }

    // Block the stop signals before any thread starts, so that every thread inherits the mask and
    // only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    PlatformServer::PictureTrial trial;
    if (!readPictureTrial(trial)) {
        std::cerr << "carivo-platform: CARIVO_PLATFORM_PICTURES is \"<width>x<height>\" or \"endless\"\n";
        return 2;
    }
    const std::optional<bool> longNames = readLongNames();
    if (!longNames) {
        std::cerr << "carivo-platform: CARIVO_PLATFORM_LONG_NAMES is \"1\" or \"0\"\n";
        return 2;
    }
    const std::optional<size_t> attachmentCount = readAttachmentCount();
    if (!attachmentCount) {
        std::cerr << "carivo-platform: CARIVO_PLATFORM_ATTACHMENTS is a count from 1 to 1000000\n";
        return 2;
    }
    PlatformServer server;
    server.setPictureTrial(trial);
    if (*longNames) LongDemoNames::apply(server.catalog(), server.users());
    server.catalog().setNoticeAttachmentCount(*attachmentCount);
    const int port = server.start(options.port);
    if (port <= 0) {
        std::cerr << "carivo-platform: cannot listen on 127.0.0.1:" << options.port << "\n";
        return 1;
    }
    if (!options.portFile.empty() && !writePortFile(options.portFile, port)) {
        std::cerr << "carivo-platform: cannot write " << options.portFile << "\n";
        server.stop();
        return 1;
    }
    std::cout << "carivo-platform listening on " << server.baseURL() << std::endl;

    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
