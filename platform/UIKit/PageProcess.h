#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>

#include "PageMessage.h"

// A page process as the app sees it: the program carivo-pages, started with its channel, in which web pages
// (and documents) are parsed, laid out and drawn under the kernel's limits. The app never waits on one, not even
// for its start: it starts on the channel thread, and what is sent before then is written once it runs.
// Everything here is for the main thread, and every handler runs on the main queue.
//
//     auto process = PageProcess::start();          // the spare one, if it is ready
//     process->setMessageHandler([](PageMessage answer) { ... });
//     process->setEndHandler([](const PageProcess::End& end) { ... fail the load ... });
//     process->send(std::move(request));             // queued; written by the channel thread
//     process->end();                                // SIGKILL; reaped off the main thread
//
// Each request sent is owed an answer (what is told is not): unfinishedCount() counts those not yet handled over all
// processes whose answers are heard (the test host waits for them). A process that ends by itself (killed by a limit,
// crashed, its channel closed or broken, or one that could not be started) is reported once, after its last answers.
// After end() nothing more reaches the handlers. shutdown() (the app is ending) kills and reaps every process and joins
// the channel thread.
class PageProcess : public std::enable_shared_from_this<PageProcess> {
public:
    struct End {
        std::string reason;  // e.g. "killed by signal 24", "exited with status 1", "broken channel"
    };
    using MessageHandler = std::function<void(PageMessage)>;
    using EndHandler = std::function<void(const End&)>;

    // The environment variable naming the program, when it is not beside the app's executable.
    static constexpr const char* kProgramVariable = "CARIVO_PAGES_PROGRAM";

    // What a process is for: documents (PDFs), or one web page (it drives a browser of its own, started with it).
    enum class Purpose { Document, Web };

    // A process ready for a page: the spare one of its purpose when there is one (another spare is started after
    // it), else a new one. A spare web process started at another window scale than today's is ended, not taken.
    static std::shared_ptr<PageProcess> start(Purpose purpose = Purpose::Document);
    // Starts the spare process of the purpose ahead of need, if there is none; during the launch, once its first
    // frame is drawn.
    static void prepareSpare(Purpose purpose = Purpose::Document);
    // Requests not yet answered, over all processes that have not ended and whose answers are heard (a message
    // handler is set: not what a spare process is sent ahead of need).
    static size_t unfinishedCount();
    // Processes asked for and not yet reaped (the spare one and those still starting included).
    static size_t runningCount();
    // Kills and reaps every process and joins the channel thread; a process asked for later starts it again.
    static void shutdown();
    // carivo-pages beside the app's executable, else the one the environment names, else the build tree's.
    static std::string programPath();

    ~PageProcess();
    PageProcess(const PageProcess&) = delete;
    PageProcess& operator=(const PageProcess&) = delete;

    void setMessageHandler(MessageHandler handler) { messageHandler_ = std::move(handler); }
    void setEndHandler(EndHandler handler) { endHandler_ = std::move(handler); }
    void send(PageMessage request);
    // Sends what is owed no answer (see PageMessageKind).
    void tell(PageMessage message);
    void end();
    bool hasEnded() const { return ended_; }
    // -1 until the process runs; known before any of its answers is handled.
    pid_t pid() const { return pid_; }
    size_t unansweredCount() const { return unanswered_; }

private:
    PageProcess() = default;
    static std::shared_ptr<PageProcess> spawn(Purpose purpose);
    static void startSpare(Purpose purpose);
    void receive(PageMessage message);
    void finish(const End& end);

    uint64_t channel_ = 0;  // its entry in PageChannels
    double scale_ = 1;      // the window's scale its browser was started at
    pid_t pid_ = -1;
    size_t unanswered_ = 0;
    bool ended_ = false;
    MessageHandler messageHandler_;
    EndHandler endHandler_;
};
