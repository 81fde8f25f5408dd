#include "BrowserProcess.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <string_view>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "PrivateNetwork.h"
#include "UIKit/PageLaunch.h"

namespace {

// The descriptors the browser reads its commands from and writes its answers to.
constexpr int kCommandsFd = 3;
constexpr int kAnswersFd = 4;

// Every connection through the proxy, loopback's too, and nothing beside it: no QUIC, no UDP of WebRTC, no name
// looked up by the browser, no pop-up window (the page is told it wanted one).
std::vector<std::string> confinement(int proxyPort) {
    return {"--proxy-server=http://127.0.0.1:" + std::to_string(proxyPort),
            "--proxy-bypass-list=<-loopback>",
            "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
            "--disable-quic",
            "--force-webrtc-ip-handling-policy=disable_non_proxied_udp",
            "--dns-prefetch-disable",
            "--block-new-web-contents"};
}

// Besides Google's services, the features off: the page's document is answered by the page process, so the engine
// takes it for a public one, and its checks of requests to the loopback would refuse what the transport rule allows;
// WebRTC's hiding of local addresses announces names by mDNS.
std::vector<std::string> argumentsFor(const std::string& program, const std::string& profile, double scale,
                                      int proxyPort) {
    std::vector<std::string> arguments = {program,
                                          "--headless",
                                          "--remote-debugging-pipe",
                                          "--user-data-dir=" + profile,
                                          "--disable-gpu",
                                          "--no-first-run",
                                          "--no-default-browser-check",
                                          "--disable-background-networking",
                                          "--disable-component-update",
                                          "--disable-sync",
                                          "--disable-default-apps",
                                          "--disable-extensions",
                                          "--disable-breakpad",
                                          "--disable-crash-reporter",
                                          "--disable-domain-reliability",
                                          "--disable-client-side-phishing-detection",
                                          "--no-pings",
                                          "--metrics-recording-only",
                                          "--password-store=basic",
                                          "--use-mock-keychain",
                                          "--mute-audio",
                                          "--hide-scrollbars",
                                          "--force-device-scale-factor=" + std::to_string(std::clamp(scale, 1.0, 4.0)),
                                          "--disk-cache-size=1",
                                          "--disable-features=Translate,OptimizationHints,MediaRouter,"
                                          "InterestFeedContentSuggestions,AutofillServerCommunication,"
                                          "LocalNetworkAccessChecks,PrivateNetworkAccessSendPreflights,"
                                          "PrivateNetworkAccessRespectPreflightResults,"
                                          "BlockInsecurePrivateNetworkRequests,WebRtcHideLocalIpsWithMdns",
                                          "about:blank"};
    const std::vector<std::string> confined = confinement(proxyPort);
    arguments.insert(arguments.end() - 1, confined.begin(), confined.end());
    return arguments;
}

std::string xmlEscaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

// The system's font configuration with one rule more: Han text that does not say its language (no lang attribute)
// takes the simplified Chinese forms, as on a phone set to Chinese. Without it the engine's neutral locale gave
// such text the Japanese forms, the CJK font's first face. The face only comes last in every family list, so it
// never stands in for a Latin face, and text marked Japanese, Korean or traditional Chinese keeps its own forms.
// Returns the file's path (empty when it could not be written: the system's configuration then holds).
std::string writeFontConfiguration(const std::string& folder) {
    const char* system = getenv("FONTCONFIG_FILE");
    const std::string included = system != nullptr && *system != '\0' ? system : "/etc/fonts/fonts.conf";
    const std::string path = folder + "/fonts.conf";
    std::ofstream file(path, std::ios::trunc);
    file << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
         << "  <include ignore_missing=\"yes\">" << xmlEscaped(included) << "</include>\n"
         << "  <match target=\"pattern\">\n"
         << "    <edit name=\"family\" mode=\"append\"><string>Noto Sans CJK SC</string></edit>\n"
         << "  </match>\n</fontconfig>\n";
    file.close();
    return file ? path : std::string();
}

// As root, the browser's profile is its user's: the private folder stays the page process's (open to pass through
// only), the folder within it the browser's own.
std::string browserFolderIn(const std::string& folder) {
    if (geteuid() != 0) return folder;
    const std::string own = folder + "/browser";
    if (chmod(folder.c_str(), 0711) != 0 || mkdir(own.c_str(), 0700) != 0 ||
        chown(own.c_str(), BrowserProcess::kUser, BrowserProcess::kUser) != 0)
        return "";
    return own;
}

// In the child, before the program starts: as root, the credentials of the unprivileged user (so that the engine's
// sandbox can run); whoever runs it, no priority above the family's for any thread. False when it failed.
bool takeTheBrowsersCredentials() {
    const rlimit noRaise{0, 0};
    if (setrlimit(RLIMIT_NICE, &noRaise) != 0) return false;
    if (geteuid() != 0) return true;
    return setgroups(0, nullptr) == 0 && setgid(BrowserProcess::kUser) == 0 && setuid(BrowserProcess::kUser) == 0 &&
           getuid() == BrowserProcess::kUser && geteuid() == BrowserProcess::kUser;
}

std::string programPath() {
    const char* named = getenv(BrowserProcess::kProgramVariable);
    return named != nullptr && *named != '\0' ? named : BrowserProcess::kProgram;
}

}  // namespace

void BrowserProcess::removeProfile() const {
    std::error_code error;
    if (!profile.empty()) std::filesystem::remove_all(profile, error);
}

BrowserProcess BrowserProcess::launch(double scale, int proxyPort) {
    BrowserProcess browser;
    std::string folder = PageLaunch::profilePrefixOf(getpid()) + "XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) return browser;
    browser.profile = folder;
    const std::string own = browserFolderIn(folder);
    if (own.empty()) return browser;
    int commands[2], answers[2];
    if (pipe2(commands, O_CLOEXEC) != 0) return browser;
    if (pipe2(answers, O_CLOEXEC) != 0) {
        close(commands[0]);
        close(commands[1]);
        return browser;
    }
    const std::string program = programPath();
    std::vector<std::string> arguments = argumentsFor(program, own, scale, proxyPort);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Everything the browser keeps goes into the private folder. The locale stays neutral: under a Chinese one
    // fontconfig puts its CJK faces first for the names serif, sans-serif and monospace, so a page's
    // "monospace" became the narrower CJK mono and its "serif" the CJK serif, unlike any other browser's defaults.
    std::vector<std::string> environment = {"HOME=" + own,
                                            "XDG_CONFIG_HOME=" + own + "/config",
                                            "XDG_CACHE_HOME=" + own + "/cache",
                                            "XDG_DATA_HOME=" + own + "/data",
                                            "TMPDIR=" + own,
                                            "LANG=C.UTF-8"};
    const std::string fonts = writeFontConfiguration(folder);
    if (!fonts.empty()) environment.push_back("FONTCONFIG_FILE=" + fonts);
    for (const char* kept : {"PATH", "FONTCONFIG_FILE", "FONTCONFIG_PATH", "TZ"}) {
        const char* value = getenv(kept);
        if (value != nullptr && (std::string_view(kept) != "FONTCONFIG_FILE" || fonts.empty()))
            environment.push_back(std::string(kept) + "=" + value);
    }
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    PrivateNetwork network(proxyPort);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        // Before the credentials change: as root, making the network needs root's.
        if (network.enter() == PrivateNetwork::Entry::Broken) _exit(124);
        if (!takeTheBrowsersCredentials()) _exit(126);
        // After the credentials change, which clears the death signal.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(125);
        dup2(commands[0], kCommandsFd);
        dup2(answers[1], kAnswersFd);
        close_range(kAnswersFd + 1, ~0u, 0);
        // The browser's own log lines are no one's to read.
        const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (quiet >= 0) dup2(quiet, STDERR_FILENO);
        signal(SIGXFSZ, SIG_DFL);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(commands[0]);
    close(answers[1]);
    browser.toBrowser.reset(commands[1]);
    browser.fromBrowser.reset(answers[0]);
    if (child < 0) return browser;
    browser.proxyListening = network.listeningSocket();
    browser.pid = child;
    return browser;
}
