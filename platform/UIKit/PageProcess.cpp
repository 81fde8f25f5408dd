#include "PageProcess.h"

#include <algorithm>
#include <climits>
#include <unistd.h>
#include <vector>

#include "FirstFrame.h"
#include "Foundation/Dispatch.h"
#include "Foundation/NSRunLoop.h"
#include "PageChannels.h"
#include "PageLaunch.h"
#include "UIScreen.h"

namespace {

// Seconds after a page takes the spare process before the next spare starts: a document's, and a web page's (whose
// browser would take the processor from the page's first screen).
constexpr double kSpareDelay = 0.5;
constexpr double kWebSpareDelay = 3;

// The processes of the app and the spare one, for the app's whole life (never destroyed: a process object may go
// at the exit, after any static).
struct Registry {
    std::vector<PageProcess*> live;
    std::shared_ptr<PageProcess> spares[2];       // by purpose
    std::vector<NSRunLoop::TimerID> spareStarts;  // the next spares' starts, not yet due
};

Registry& registry() {
    static Registry* shared = new Registry();
    return *shared;
}

std::vector<PageProcess*>& liveProcesses() { return registry().live; }

std::shared_ptr<PageProcess>& spareProcess(PageProcess::Purpose purpose) {
    return registry().spares[purpose == PageProcess::Purpose::Web ? 1 : 0];
}

std::string folderOfExecutable() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    std::string executable(path, static_cast<size_t>(length));
    return executable.substr(0, executable.rfind('/'));
}

bool isProgram(const std::string& path) { return !path.empty() && access(path.c_str(), X_OK) == 0; }

}  // namespace

std::string PageProcess::programPath() {
    const std::string beside = folderOfExecutable() + "/carivo-pages";
    if (isProgram(beside)) return beside;
    if (const char* named = getenv(kProgramVariable); named != nullptr && isProgram(named)) return named;
#ifdef CARIVO_PAGES_BUILD_PROGRAM
    return CARIVO_PAGES_BUILD_PROGRAM;
#else
    return beside;
#endif
}

std::shared_ptr<PageProcess> PageProcess::start(Purpose purpose) {
    auto spare = std::exchange(spareProcess(purpose), nullptr);
    // The next spare starts once this page has had the processor for its first screen.
    auto& starts = registry().spareStarts;
    std::erase_if(starts, [](NSRunLoop::TimerID id) { return !NSRunLoop::main().hasTimer(id); });
    starts.push_back(NSRunLoop::main().schedule(purpose == Purpose::Web ? kWebSpareDelay : kSpareDelay,
                                                [purpose] { prepareSpare(purpose); }));
    const bool scaleKept = purpose != Purpose::Web || (spare && spare->scale_ == UIScreen::mainScreen()->nativeScale());
    if (spare && !spare->hasEnded() && scaleKept) return spare;
    if (spare) spare->end();
    return spawn(purpose);
}

void PageProcess::prepareSpare(Purpose purpose) {
    // A process started during the launch would take processor time its first frame needs.
    FirstFrame::whenDrawn([purpose] { startSpare(purpose); });
}

void PageProcess::startSpare(Purpose purpose) {
    auto& spare = spareProcess(purpose);
    if (spare && !spare->hasEnded()) return;
    spare = spawn(purpose);
}

// The process starts on the channel thread; its id, its answers and its end come through the main queue, in order.
std::shared_ptr<PageProcess> PageProcess::spawn(Purpose purpose) {
    std::shared_ptr<PageProcess> process(new PageProcess());
    liveProcesses().push_back(process.get());
    std::weak_ptr<PageProcess> weakProcess = process;
    PageLaunch launch(programPath(), purpose == Purpose::Web);
    process->scale_ = launch.scale();
    process->channel_ = PageChannels::add(
        std::move(launch),
        [weakProcess](pid_t pid) {
            dispatch_async(dispatch_get_main_queue(), [weakProcess, pid] {
                if (auto self = weakProcess.lock()) self->pid_ = pid;
            });
        },
        [weakProcess](PageMessage message) {
            auto shared = std::make_shared<PageMessage>(std::move(message));
            dispatch_async(dispatch_get_main_queue(), [weakProcess, shared] {
                if (auto self = weakProcess.lock()) self->receive(std::move(*shared));
            });
        },
        [weakProcess](const std::string& reason) {
            dispatch_async(dispatch_get_main_queue(), [weakProcess, reason] {
                if (auto self = weakProcess.lock()) self->finish(End{reason});
            });
        });
    return process;
}

PageProcess::~PageProcess() {
    end();
    std::erase(liveProcesses(), this);
}

void PageProcess::send(PageMessage request) {
    if (ended_) return;
    ++unanswered_;
    PageChannels::send(channel_, std::move(request));
}

void PageProcess::tell(PageMessage message) {
    if (ended_) return;
    PageChannels::send(channel_, std::move(message), false);
}

void PageProcess::end() {
    if (channel_ != 0) PageChannels::kill(channel_);
    channel_ = 0;
    ended_ = true;
    unanswered_ = 0;
    messageHandler_ = nullptr;
    endHandler_ = nullptr;
}

void PageProcess::receive(PageMessage message) {
    if (ended_) return;
    unanswered_ -= std::min<size_t>(unanswered_, message.answers);
    if (messageHandler_) messageHandler_(std::move(message));
}

void PageProcess::finish(const End& end) {
    // After end() the handlers are gone: nothing is told.
    ended_ = true;
    channel_ = 0;
    unanswered_ = 0;
    messageHandler_ = nullptr;
    if (auto handler = std::exchange(endHandler_, nullptr)) handler(end);
}

size_t PageProcess::unfinishedCount() {
    size_t count = 0;
    for (const PageProcess* process : liveProcesses()) {
        if (!process->ended_ && process->messageHandler_) count += process->unanswered_;
    }
    return count;
}

size_t PageProcess::runningCount() { return PageChannels::count(); }

void PageProcess::shutdown() {
    for (const NSRunLoop::TimerID id : std::exchange(registry().spareStarts, {})) NSRunLoop::main().cancel(id);
    for (auto& spare : registry().spares) spare = nullptr;
    for (PageProcess* process : liveProcesses()) {
        process->channel_ = 0;
        process->ended_ = true;
        process->unanswered_ = 0;
        process->messageHandler_ = nullptr;
        process->endHandler_ = nullptr;
    }
    PageChannels::shutdown();
}
