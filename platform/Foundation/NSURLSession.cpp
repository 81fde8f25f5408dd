/*
 * Runs URL transfers as tasks created by a session whose engine does the work. A task does nothing
 * until resume() hands it to the engine. It ends in finish(), which takes effect only once: it
 * records the response or error, calls the completion outside the lock, and then drops the
 * completion and the session. cancel() only marks the task and asks the engine to stop; the
 * cancelled error is substituted in finish(). A process-wide counter tracks resumed tasks whose
 * completion has not yet returned.
 */
#include "NSURLSession.h"

#include <atomic>
#include <cstdlib>

#include "URLSessionEngine.h"

// MARK: - NSURLSessionTask

namespace {
// Shared by all sessions; it is raised in resume() and lowered in finish().
std::atomic<int64_t> unfinishedTasks{0};
}  // namespace

int64_t NSURLSessionTask::unfinishedCount() { return unfinishedTasks.load(); }

NSURLSessionTask::NSURLSessionTask(std::shared_ptr<NSURLSession> session, std::shared_ptr<NSURLRequest> request,
                                   uint64_t identifier, bool writesBodyToFile, NSURLSessionTaskCompletion completion,
                                   std::string downloadFolder)
    : writesBodyToFile_(writesBodyToFile), downloadFolder_(std::move(downloadFolder)),
      completion_(std::move(completion)), session_(std::move(session)), request_(request ? request->copy() : nullptr),
      identifier_(identifier) {}

void NSURLSessionTask::resume() {
    std::shared_ptr<NSURLSession> session;
    {
        std::lock_guard lock(mutex_);
        // Only a suspended task starts, so a second resume(), or one after cancel() or finish(),
        // does nothing. counted_ records that this task raised the counter.
        if (state_ != State::Suspended) return;
        state_ = State::Running;
        session = session_;
        counted_ = true;
        ++unfinishedTasks;
    }
    // The engine is entered only after the lock is released, so nothing it does runs under mutex_.
    session->engine().startTask(sharedAs<NSURLSessionTask>());
}

void NSURLSessionTask::countBodyAgainst(std::shared_ptr<MemoryBudget> budget, uint64_t share) {
    bodyBudget_ = std::move(budget);
    bodyShare_ = share;
}

void NSURLSessionTask::cancel() {
    std::shared_ptr<NSURLSession> session;
    {
        std::lock_guard lock(mutex_);
        // A task that is already canceling or completed ignores the call.
        if (state_ != State::Suspended && state_ != State::Running) return;
        state_ = State::Canceling;
        session = session_;
    }
    session->engine().cancelTask(sharedAs<NSURLSessionTask>());
}

NSURLSessionTask::State NSURLSessionTask::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::shared_ptr<NSURLResponse> NSURLSessionTask::response() const {
    std::lock_guard lock(mutex_);
    return response_;
}

std::optional<NSError> NSURLSessionTask::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void NSURLSessionTask::finish(NSURLSessionTaskResult result) {
    std::shared_ptr<NSURLSession> session;
    bool counted;
    {
        std::lock_guard lock(mutex_);
        // Later calls return at once, so the completion runs at most once and the counter is
        // lowered at most once.
        if (finished_) return;
        counted = counted_;
        finished_ = true;
        if (state_ == State::Canceling)
            result = NSURLSessionTaskResult::failure(TransportPolicy::URLError(NSURLErrorCancelled));
        state_ = State::Completed;
        response_ = result.response;
        error_ = result.error;
        // The local keeps the session alive until finish returns, while the task's own reference
        // is dropped.
        session = std::move(session_);
    }
    callCompletion(result);
    // Clearing the completion releases whatever it captured.
    completion_ = nullptr;
    // After the completion, so that whatever it posted to the main thread is already queued.
    if (counted) --unfinishedTasks;
}

// MARK: - Data and download tasks

void NSURLSessionTask::callCompletion(NSURLSessionTaskResult& result) {
    if (!completion_) return;
    // Download tasks deliver the file path and data tasks the body, moved out of result. On error
    // the first argument is nullopt, so a failed download gets (nullopt, response, error).
    std::optional<std::string>& bodyOrFilePath = writesBodyToFile_ ? result.filePath : result.body;
    completion_(result.error ? std::nullopt : std::move(bodyOrFilePath), result.response, result.error);
}

NSURLSessionDataTask::NSURLSessionDataTask(std::shared_ptr<NSURLSession> session, std::shared_ptr<NSURLRequest> request,
                                           uint64_t identifier, DataTaskCompletion completion)
    : NSURLSessionTask(std::move(session), std::move(request), identifier, false, std::move(completion)) {}

NSURLSessionDownloadTask::NSURLSessionDownloadTask(std::shared_ptr<NSURLSession> session,
                                                   std::shared_ptr<NSURLRequest> request, uint64_t identifier,
                                                   DownloadTaskCompletion completion, std::string folder)
    : NSURLSessionTask(std::move(session), std::move(request), identifier, true, std::move(completion),
                       std::move(folder)) {}

// MARK: - NSURLSession

NSURLSession::NSURLSession(Key, const NSURLSessionConfiguration& configuration)
    : configuration_(configuration), engine_(URLSessionEngine::launch(configuration)) {}

// Stops the engine when the last reference to the session goes away.
NSURLSession::~NSURLSession() { engine_->shutdown(); }

static NSURLSessionConfiguration sharedConfiguration() {
    auto configuration = NSURLSessionConfiguration::defaultSessionConfiguration();
    configuration.timeoutFromEnvironment = true;
    return configuration;
}

std::shared_ptr<NSURLSession> NSURLSession::sharedSession() {
    // Built once, on the first call, and kept for the life of the program; C++ makes this
    // initialization thread-safe.
    static const std::shared_ptr<NSURLSession> shared = sessionWithConfiguration(sharedConfiguration());
    return shared;
}

std::shared_ptr<NSURLSession> NSURLSession::sessionWithConfiguration(const NSURLSessionConfiguration& configuration) {
    return std::make_shared<NSURLSession>(Key{}, configuration);
}

uint64_t NSURLSession::nextTaskIdentifier() {
    std::lock_guard lock(mutex_);
    // Incremented under the lock, so each call on one session returns a distinct, larger number.
    return ++lastTaskIdentifier_;
}

std::shared_ptr<NSURLSessionDataTask> NSURLSession::dataTaskWithRequest(std::shared_ptr<NSURLRequest> request,
                                                                        DataTaskCompletion completion) {
    return std::shared_ptr<NSURLSessionDataTask>(new NSURLSessionDataTask(sharedAs<NSURLSession>(), std::move(request),
                                                                          nextTaskIdentifier(), std::move(completion)));
}

std::shared_ptr<NSURLSessionDataTask> NSURLSession::dataTaskWithURL(std::shared_ptr<NSURL> url,
                                                                    DataTaskCompletion completion) {
    // The request uses GET, UseProtocolCachePolicy and a 60 second time-out.
    return dataTaskWithRequest(NSURLRequest::requestWithURL(std::move(url)), std::move(completion));
}

namespace {

// One process-wide slot, read and written only under its mutex.
struct FileFaultSlot {
    std::mutex mutex;
    std::optional<NSURLSessionDownloadTask::FileFault> fault;
};

FileFaultSlot& fileFaultSlot() {
    static FileFaultSlot slot;
    return slot;
}

}  // namespace

void NSURLSessionDownloadTask::setFileFaultForTesting(std::optional<FileFault> fault) {
    auto& slot = fileFaultSlot();
    std::lock_guard lock(slot.mutex);
    slot.fault = fault;
}

std::optional<NSURLSessionDownloadTask::FileFault> NSURLSessionDownloadTask::fileFault() {
    auto& slot = fileFaultSlot();
    std::lock_guard lock(slot.mutex);
    return slot.fault;
}

std::shared_ptr<NSURLSessionDownloadTask> NSURLSession::downloadTaskWithRequest(std::shared_ptr<NSURLRequest> request,
                                                                                DownloadTaskCompletion completion,
                                                                                std::string folder) {
    return std::shared_ptr<NSURLSessionDownloadTask>(new NSURLSessionDownloadTask(
        sharedAs<NSURLSession>(), std::move(request), nextTaskIdentifier(), std::move(completion), std::move(folder)));
}
