#pragma once
#include <curl/curl.h>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "EasyHandlePool.h"
#include "NSURLSession.h"

class URLTransfer;

// The worker of a session: one libcurl multi handle driven by one thread. Tasks are started and
// cancelled through commands the worker picks up; completions run on the worker. The worker opens
// libcurl and its multi handle itself, so that neither holds up the thread that starts the session.
class URLSessionEngine : public std::enable_shared_from_this<URLSessionEngine> {
public:
    static std::shared_ptr<URLSessionEngine> launch(const NSURLSessionConfiguration& configuration);
    explicit URLSessionEngine(const NSURLSessionConfiguration& configuration);
    ~URLSessionEngine();
    URLSessionEngine(const URLSessionEngine&) = delete;
    URLSessionEngine& operator=(const URLSessionEngine&) = delete;

    void startTask(std::shared_ptr<NSURLSessionTask> task);
    void cancelTask(std::shared_ptr<NSURLSessionTask> task);
    // Stops the worker, dropping unfinished transfers without calling their completions.
    // Waits for the thread unless called on it.
    void shutdown();
    // Shuts every engine still alive down and waits until every worker thread has ended (the app is
    // ending): once it returns no completion runs any more.
    static void shutdownAll();
    bool isWorkerThread() const;

private:
    enum class CommandKind { Start, Cancel };
    struct Command {
        CommandKind kind;
        std::shared_ptr<NSURLSessionTask> task;
    };

    void post(Command command);
    void run();
    void openMultiHandle();
    void limitConnections(CURLM* multi) const;
    void wakeWorker();
    void waitForWork(int milliseconds);
    int abandonLateLookups();
    int endSilentTransfers();
    bool applyCommands();
    void start(const std::shared_ptr<NSURLSessionTask>& task);
    bool isFull() const;
    void startWaiting();
    void cancel(const std::shared_ptr<NSURLSessionTask>& task);
    void dropAbandoned(CURL* handle);
    void collectFinished();
    void complete(std::unique_ptr<URLTransfer> transfer);
    void discardTransfers();
    void discardCommands();
    void closeMultiHandle();
    bool stopRequested();
    void releaseThreadFromWorker();

    NSURLSessionConfiguration configuration_;
    CURLM* multi_ = nullptr;  // set by the worker under commandMutex_
    // Worker only. A transfer whose task has ended while its host was looked up stays here (and so within the
    // session's cap of connections) until its lookup ends.
    std::map<CURL*, std::unique_ptr<URLTransfer>> transfers_;
    std::deque<std::shared_ptr<NSURLSessionTask>> waiting_;  // worker only: started past the cap, in order
    EasyHandlePool handles_;                                 // worker only

    // Written to wake the worker from its wait: cheaper than libcurl's own wake-up (a socket pair), which
    // stays the fallback when no eventfd can be made.
    int wakeDescriptor_ = -1;

    std::mutex commandMutex_;
    std::vector<Command> commands_;
    bool stopping_ = false;

    std::mutex threadMutex_;
    std::thread thread_;
    bool threadHandedOver_ = false;  // to the registry, which joins it
    bool threadJoining_ = false;
};
