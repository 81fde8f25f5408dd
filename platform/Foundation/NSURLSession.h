#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "MemoryBudget.h"
#include "NSError.h"
#include "NSObject.h"
#include "NSURLRequest.h"
#include "NSURLResponse.h"
#include "TransportPolicy.h"

class NSURLSession;
class URLSessionEngine;

// Limits of every transfer of a session.
class NSURLSessionConfiguration {
public:
    // The longest time a transfer may go without a byte received or sent, in seconds, from its start (connecting and
    // waiting for the answer included) to its end; a request's own smaller timeoutInterval wins. A slow transfer whose
    // bytes keep coming is not ended by it.
    double timeoutIntervalForRequest = TransportPolicy::kDefaultTimeoutInterval;
    // The longest a whole transfer may take, in seconds.
    double timeoutIntervalForResource = TransportPolicy::kDefaultResourceTimeout;
    double connectTimeout = TransportPolicy::kDefaultConnectTimeout;
    // Largest body accepted, in bytes; a larger one fails with NSURLErrorDataLengthExceedsMaximum.
    uint64_t maximumBodySize = TransportPolicy::kDefaultMaximumBodySize;
    int maximumRedirects = TransportPolicy::kMaximumRedirects;
    // Connections open at once, to one host and in all (0: no limit). Transfers past them wait their turn, in the
    // order they were started; one waiting for a connection in all has not begun (its time-out starts as it does).
    // A transfer whose task ended (cancelled or timed out) while its host was being looked up keeps its place until
    // that lookup ends: lookups left running never outnumber the connections.
    long maximumConnectionsPerHost = 0;
    long maximumConnections = 0;
    // Sent with every request unless the request sets the same field.
    std::map<std::string, std::string> HTTPAdditionalHeaders;
    // The shared session's: CARIVO_HTTP_TIMEOUT_SECONDS, read as each transfer starts, sets the longest silence
    // (timeoutIntervalForRequest) and caps the connect time-out.
    bool timeoutFromEnvironment = false;

    static NSURLSessionConfiguration defaultSessionConfiguration() { return {}; }
};

// How a transfer ended, as handed to a task's completion.
struct NSURLSessionTaskResult {
    std::optional<std::string> body;      // data tasks
    std::optional<std::string> filePath;  // download tasks
    std::shared_ptr<NSURLResponse> response;
    std::optional<NSError> error;
    // What the body's bytes took of the task's budget: given back once the completion returned.
    MemoryBudget::Reservation bodyBytes;

    static NSURLSessionTaskResult failure(NSError error) {
        return {std::nullopt, std::nullopt, nullptr, std::move(error), {}};
    }
};

// What a task's completion gets: the body bytes (a data task) or the temporary file's path (a download task),
// nothing when the transfer failed; the response; the error.
using NSURLSessionTaskCompletion = std::function<void(
    std::optional<std::string> bodyOrFilePath, std::shared_ptr<NSURLResponse> response, std::optional<NSError> error)>;

// One transfer. It starts on resume() and ends with exactly one call of its completion, on the
// session's worker thread. Until then the session keeps the task and its completion alive.
class NSURLSessionTask : public NSObject {
public:
    enum class State { Suspended, Running, Canceling, Completed };

    void resume();
    // Tasks of every session resumed and not yet through their completion (any thread).
    static int64_t unfinishedCount();
    // The completion then gets NSURLErrorCancelled (also when the task was never resumed).
    void cancel();
    uint64_t taskIdentifier() const { return identifier_; }
    State state() const;
    std::shared_ptr<NSURLRequest> originalRequest() const { return request_; }
    // After completion.
    std::shared_ptr<NSURLResponse> response() const;
    std::optional<NSError> error() const;

    // A data task's body counts against the budget as it arrives (the memory it is held in), at most
    // `share` bytes of it: past its share, or without room in the budget, the transfer fails with
    // NSURLErrorDataLengthExceedsMaximum. The bytes are given back once the completion returned. Before
    // resume().
    void countBodyAgainst(std::shared_ptr<MemoryBudget> budget, uint64_t share);
    const std::shared_ptr<MemoryBudget>& bodyBudget() const { return bodyBudget_; }
    uint64_t bodyShare() const { return bodyShare_; }

    // Worker side: whether the body goes to a temporary file, the folder it goes to (empty: the system's
    // temporary folder), and the one ending of the task.
    bool writesBodyToFile() const { return writesBodyToFile_; }
    const std::string& downloadFolder() const { return downloadFolder_; }
    void finish(NSURLSessionTaskResult result);

protected:
    NSURLSessionTask(std::shared_ptr<NSURLSession> session, std::shared_ptr<NSURLRequest> request, uint64_t identifier,
                     bool writesBodyToFile, NSURLSessionTaskCompletion completion, std::string downloadFolder = {});

private:
    void callCompletion(NSURLSessionTaskResult& result);

    const bool writesBodyToFile_;
    const std::string downloadFolder_;
    std::shared_ptr<MemoryBudget> bodyBudget_;
    uint64_t bodyShare_ = 0;
    NSURLSessionTaskCompletion completion_;
    mutable std::mutex mutex_;
    std::shared_ptr<NSURLSession> session_;
    std::shared_ptr<NSURLRequest> request_;
    uint64_t identifier_;
    State state_ = State::Suspended;
    bool finished_ = false;
    bool counted_ = false;  // among unfinishedCount()
    std::shared_ptr<NSURLResponse> response_;
    std::optional<NSError> error_;
};

using DataTaskCompletion = NSURLSessionTaskCompletion;
using DownloadTaskCompletion = NSURLSessionTaskCompletion;

// Delivers the body bytes: "" for an empty body, nothing only when the transfer failed.
// HTTP error statuses are answers, not errors.
class NSURLSessionDataTask : public NSURLSessionTask {
    friend class NSURLSession;
    NSURLSessionDataTask(std::shared_ptr<NSURLSession> session, std::shared_ptr<NSURLRequest> request,
                         uint64_t identifier, DataTaskCompletion completion);
};

// Writes the body to a fresh temporary file (.download.tmp-XXXXXX, locked while it is written, as
// NSFileManager names a write in progress) whose path the completion gets; the file is deleted once the
// completion returns, unless the completion moved it.
// A body file that cannot be made or written ends the task with NSErrorForFileWrite's error for it, and
// nothing of the file is left.
class NSURLSessionDownloadTask : public NSURLSessionTask {
    friend class NSURLSession;
    NSURLSessionDownloadTask(std::shared_ptr<NSURLSession> session, std::shared_ptr<NSURLRequest> request,
                             uint64_t identifier, DownloadTaskCompletion completion, std::string folder);

public:
    // A disk's faults for tests, for the body files of the downloads that start while set: the file cannot
    // be made (`atCreation`, an errno), or it is made and every write to it fails as on a full disk (its
    // descriptor then writes to /dev/full).
    struct FileFault {
        int atCreation = 0;
        bool writesFail = false;
    };
    static void setFileFaultForTesting(std::optional<FileFault> fault);
    static std::optional<FileFault> fileFault();
};

// Runs its tasks on one libcurl multi handle in one worker thread. Only http and https, plain
// http only to loopback hosts (redirects too), TLS verification on, time-outs and a body cap.
class NSURLSession : public NSObject {
    struct Key {};

public:
    static std::shared_ptr<NSURLSession> sharedSession();
    static std::shared_ptr<NSURLSession> sessionWithConfiguration(const NSURLSessionConfiguration& configuration);

    const NSURLSessionConfiguration& configuration() const { return configuration_; }

    std::shared_ptr<NSURLSessionDataTask> dataTaskWithRequest(std::shared_ptr<NSURLRequest> request,
                                                              DataTaskCompletion completion);
    std::shared_ptr<NSURLSessionDataTask> dataTaskWithURL(std::shared_ptr<NSURL> url, DataTaskCompletion completion);
    // The body is written in `folder` (the system's temporary folder when empty): a file that is to end in
    // a folder of the app's home is best written there, so that a kill leaves nothing outside the home.
    std::shared_ptr<NSURLSessionDownloadTask> downloadTaskWithRequest(std::shared_ptr<NSURLRequest> request,
                                                                      DownloadTaskCompletion completion,
                                                                      std::string folder = {});

    NSURLSession(Key, const NSURLSessionConfiguration& configuration);
    ~NSURLSession() override;

    // Task side.
    URLSessionEngine& engine() const { return *engine_; }

private:
    uint64_t nextTaskIdentifier();

    NSURLSessionConfiguration configuration_;
    std::shared_ptr<URLSessionEngine> engine_;
    std::mutex mutex_;
    uint64_t lastTaskIdentifier_ = 0;
};
