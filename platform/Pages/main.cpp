// carivo-pages: the page process. The app starts it (PageProcess) with its channel and its own process id:
//     carivo-pages --channel 3 --parent <pid> [--web --scale <screen scale>]
// as the leader of a process group of its own. With --web it drives a browser (BrowserProcess) for one web page;
// without, it reads documents. Each kind of document installs the handlers of its requests (PageMessageKind) on the
// server below.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BrowserProcess.h"
#include "DevToolsClient.h"
#include "FamilyProcesses.h"
#include "FamilyWatch.h"
#include "MonotonicClock.h"
#include "PDFPageService.h"
#include "PageLimits.h"
#include "PageProxy.h"
#include "PageServer.h"
#include "ProfileSize.h"
#include "UIKit/PageLaunch.h"
#include "WebPageService.h"

namespace {

// Where the browser's pipe ends are kept, after the channel.
constexpr int kToBrowserFd = 4;
constexpr int kFromBrowserFd = 5;
// The proxy's listening socket, the last descriptor kept.
constexpr int kProxyFd = 6;
// The family's priority below the app's.
constexpr int kFamilyNiceness = 5;

long argumentAfter(int argc, char** argv, const char* name, long fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) return std::strtol(argv[i + 1], nullptr, 10);
    }
    return fallback;
}

double scaleArgument(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--scale") == 0) return std::strtod(argv[i + 1], nullptr);
    }
    return 1;
}

bool hasArgument(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) return true;
    }
    return false;
}

UniqueFd moveTo(UniqueFd fd, int target) {
    const int moved = fcntl(fd.get(), F_DUPFD_CLOEXEC, 16);
    fd.reset();
    if (moved < 0) return UniqueFd();
    dup3(moved, target, O_CLOEXEC);
    close(moved);
    return UniqueFd(target);
}

void installEcho(PageServer& server) {
    server.on(PageMessageKind::Echo, [&server](PageMessage request) {
        PageMessage echo(PageMessageKind::Echo);
        echo.header = std::move(request.header);
        echo.payload = std::move(request.payload);
        server.answer(std::move(echo));
    });
}

// The proxy listens where the browser lives: in the browser's own network when it has one (the socket the proxy
// made in the machine's, where nothing may reach it, is closed before any connection was taken).
void listenInBrowsersNetwork(PageProxy& proxy, UniqueFd listening) {
    if (!listening.valid()) return;
    proxy.setListeningFd(UniqueFd());
    proxy.setListeningFd(moveTo(std::move(listening), kProxyFd));
}

// Ends the browser and its family, and what it kept on disk.
void endFamily(const BrowserProcess& browser) {
    if (browser.pid > 0) {
        kill(browser.pid, SIGKILL);
        FamilyProcesses(getpid()).killDescendants();
        waitpid(browser.pid, nullptr, 0);
    }
    browser.removeProfile();
    signal(SIGTERM, SIG_IGN);
    kill(0, SIGTERM);  // what is left of the family (the page process ignores it)
}

// Ends the family past its bounds, this process too: the app fails the page's load.
[[noreturn]] void endFamilyPastBounds(const BrowserProcess& browser, const FamilyProcesses& family) {
    family.killDescendants();
    if (browser.pid > 0) waitpid(browser.pid, nullptr, 0);
    browser.removeProfile();
    kill(0, SIGKILL);
    _exit(1);
}

FamilyWatch::Sources sourcesOf(FamilyProcesses& family, ProfileSize& profile) {
    return {monotonicSeconds,
            [&family] {
                const FamilyProcesses::Use use = family.use();
                return FamilyWatch::Use{use.residentBytes, use.processorSeconds};
            },
            [&profile] { return profile.changed(); }, [&profile] { return profile.measure(); }};
}

[[noreturn]] void serveWebPage(int channel, pid_t parent, double scale) {
    setpriority(PRIO_PROCESS, 0, kFamilyNiceness);
    FamilyProcesses::becomeSubreaper();
    PageLaunch::removeProfilesOfEndedProcesses();
    auto proxy = PageProxy::listen();
    if (!proxy) _exit(1);
    proxy->setListeningFd(moveTo(UniqueFd(dup(proxy->listeningFd())), kProxyFd));
    BrowserProcess browser = BrowserProcess::launch(scale, proxy->port());
    listenInBrowsersNetwork(*proxy, std::move(browser.proxyListening));
    browser.toBrowser = moveTo(std::move(browser.toBrowser), kToBrowserFd);
    browser.fromBrowser = moveTo(std::move(browser.fromBrowser), kFromBrowserFd);
    PageLimits::applyBesideBrowser(parent, channel, kProxyFd);
    proxy->start();
    PageServer server(channel);
    server.setProcessorAllowance(false);
    installEcho(server);
    DevToolsClient client(std::move(browser.toBrowser), std::move(browser.fromBrowser));
    WebPageService web(server, client);
    if (!web.ready()) {
        endFamily(browser);
        _exit(1);
    }
    FamilyProcesses family(getpid());
    ProfileSize profile(browser.profile);
    FamilyWatch watch(FamilyWatch::Bounds::fromEnvironment(), sourcesOf(family, profile));
    server.repeat([&] {
        family.reapEndedChildren(browser.pid);
        if (!watch.check().empty()) endFamilyPastBounds(browser, family);
        return watch.nextCheckIn();
    });
    const int status = server.run();
    endFamily(browser);
    _exit(status);
}

}  // namespace

int main(int argc, char** argv) {
    const int channel = static_cast<int>(argumentAfter(argc, argv, "--channel", 3));
    const pid_t parent = static_cast<pid_t>(argumentAfter(argc, argv, "--parent", 0));
    if (hasArgument(argc, argv, "--web")) {
        PageLimits::dieWithParent(parent);
        serveWebPage(channel, parent, scaleArgument(argc, argv));
    }
    PageLimits::apply(parent, channel);
    PageServer server(channel);
    installEcho(server);
    PDFPageService pdf(server);
    // The process ends without running destructors: nothing of it outlives it.
    _exit(server.run());
}
