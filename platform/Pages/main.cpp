// carivo-pages: the page process. The app starts it (PageProcess) with its channel and its own process id:
//     carivo-pages --channel 3 --parent <pid>
// Each kind of document installs the handlers of its requests (PageMessageKind) on the server below.
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "PDFPageService.h"
#include "PageLimits.h"
#include "PageServer.h"
#include "WebPageService.h"

namespace {

long argumentAfter(int argc, char** argv, const char* name, long fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) return std::strtol(argv[i + 1], nullptr, 10);
    }
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const int channel = static_cast<int>(argumentAfter(argc, argv, "--channel", 3));
    const pid_t parent = static_cast<pid_t>(argumentAfter(argc, argv, "--parent", 0));
    PageLimits::apply(parent, channel);
    PageServer server(channel);
    server.on(PageMessageKind::Echo, [&server](PageMessage request) {
        PageMessage echo(PageMessageKind::Echo);
        echo.header = std::move(request.header);
        echo.payload = std::move(request.payload);
        server.answer(std::move(echo));
    });
    WebPageService web(server);
    PDFPageService pdf(server);
    // The process ends without running destructors: nothing of it outlives it.
    _exit(server.run());
}
