#include "PageProcess.h"

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "Foundation/Dispatch.h"
#include "PageChannels.h"

extern char** environ;

namespace {

// The channel's descriptor in the page process.
constexpr int kChildChannelFd = 3;

// Seconds after a page takes the spare process before the next spare starts.
constexpr double kSpareDelay = 0.5;

// The processes of the app and the spare one, for the app's whole life (never destroyed: a process object may go
// at the exit, after any static).
struct Registry {
    std::vector<PageProcess*> live;
    std::shared_ptr<PageProcess> spare;
    std::function<void(PageProcess&)> spareStarted;
};

Registry& registry() {
    static Registry* shared = new Registry();
    return *shared;
}

std::vector<PageProcess*>& liveProcesses() { return registry().live; }

std::shared_ptr<PageProcess>& spareProcess() { return registry().spare; }

std::string folderOfExecutable() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    std::string executable(path, static_cast<size_t>(length));
    return executable.substr(0, executable.rfind('/'));
}

bool isProgram(const std::string& path) { return !path.empty() && access(path.c_str(), X_OK) == 0; }

// Starts the program with the channel as descriptor 3, /dev/null as input and output and the app's error output
// (where a crash report goes); no other descriptor. The process id, or -1.
pid_t spawnProgram(const std::string& program, int channel) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel, kChildChannelFd);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, kChildChannelFd + 1);
    const std::string channelArgument = std::to_string(kChildChannelFd);
    const std::string parentArgument = std::to_string(getpid());
    std::vector<char*> argv = {const_cast<char*>(program.c_str()),         const_cast<char*>("--channel"),
                               const_cast<char*>(channelArgument.c_str()), const_cast<char*>("--parent"),
                               const_cast<char*>(parentArgument.c_str()),  nullptr};
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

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

std::shared_ptr<PageProcess> PageProcess::start() {
    auto spare = std::exchange(spareProcess(), nullptr);
    // The next spare starts once this page has had the processor for its first screen.
    dispatch_after(kSpareDelay, dispatch_get_main_queue(), [] { prepareSpare(); });
    if (spare && !spare->hasEnded()) return spare;
    return spawn();
}

void PageProcess::prepareSpare() {
    auto& spare = spareProcess();
    if (spare && !spare->hasEnded()) return;
    spare = spawn();
    if (registry().spareStarted && !spare->hasEnded()) registry().spareStarted(*spare);
}

void PageProcess::setSpareStartedHandler(std::function<void(PageProcess&)> handler) {
    registry().spareStarted = std::move(handler);
}

// On the main thread: the process's death signal follows the thread that started it.
std::shared_ptr<PageProcess> PageProcess::spawn() {
    std::shared_ptr<PageProcess> process(new PageProcess());
    liveProcesses().push_back(process.get());
    std::weak_ptr<PageProcess> weakProcess = process;
    const auto reportEnd = [weakProcess](const std::string& reason) {
        dispatch_async(dispatch_get_main_queue(), [weakProcess, reason] {
            if (auto self = weakProcess.lock()) self->finish(End{reason});
        });
    };
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        reportEnd("no channel");
        process->ended_ = true;
        return process;
    }
    UniqueFd ours(fds[0]), theirs(fds[1]);
    fcntl(ours.get(), F_SETFL, fcntl(ours.get(), F_GETFL) | O_NONBLOCK);
    process->pid_ = spawnProgram(programPath(), theirs.get());
    theirs.reset();
    if (process->pid_ < 0) {
        reportEnd("not started");
        process->ended_ = true;
        return process;
    }
    UniqueFd processFd(static_cast<int>(syscall(SYS_pidfd_open, process->pid_, 0)));
    process->channel_ = PageChannels::add(
        process->pid_, std::move(processFd), std::move(ours),
        [weakProcess](PageMessage message) {
            auto shared = std::make_shared<PageMessage>(std::move(message));
            dispatch_async(dispatch_get_main_queue(), [weakProcess, shared] {
                if (auto self = weakProcess.lock()) self->receive(std::move(*shared));
            });
        },
        reportEnd);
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
    spareProcess() = nullptr;
    for (PageProcess* process : liveProcesses()) {
        process->channel_ = 0;
        process->ended_ = true;
        process->unanswered_ = 0;
        process->messageHandler_ = nullptr;
        process->endHandler_ = nullptr;
    }
    PageChannels::shutdown();
}
