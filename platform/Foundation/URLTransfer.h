#pragma once
#include <chrono>
#include <cstdio>
#include <curl/curl.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "ContentDecoder.h"
#include "NSURLSession.h"

// One task's transfer on a libcurl easy handle, hop by hop: each redirect is checked against the
// transport rule before any connection is made to its target. A read (GET or HEAD) may go on a kept-alive
// connection and is sent once more when that connection turns out closed before any byte of the answer
// arrived; anything else goes on a fresh connection and is sent at most once.
class URLTransfer {
public:
    // Takes over the easy handle (null when none could be made: begin() then refuses).
    URLTransfer(std::shared_ptr<NSURLSessionTask> task, const NSURLSessionConfiguration& configuration, CURL* handle);
    ~URLTransfer();
    URLTransfer(const URLTransfer&) = delete;
    URLTransfer& operator=(const URLTransfer&) = delete;

    // Prepares the first hop. An error means nothing may be sent.
    std::optional<NSError> begin();
    CURL* handle() const { return easy_; }
    // Hands the easy handle back (out of every multi handle) once the transfer is over.
    CURL* releaseHandle() { return std::exchange(easy_, nullptr); }
    const std::shared_ptr<NSURLSessionTask>& task() const { return task_; }

    enum class Step { Finished, Redirected, SentAgain };
    // Called when curl is done with the current hop: the result is ready, the next hop is prepared, or
    // the same hop is to be sent once more on a fresh connection.
    Step hopFinished(CURLcode code);
    // A failed download's file is gone by then, so that nothing of it is left once the task has ended.
    NSURLSessionTaskResult takeResult();

    // libcurl is looking the current hop's host up on a thread of its own. Taken out of its session now, the
    // transfer would leave that thread (and its descriptors) running on, counted nowhere.
    bool isLookingUp() const { return lookingUp_; }
    // When a lookup still running has taken the hop's connect time.
    std::chrono::steady_clock::time_point lookupDeadline() const { return lookupDeadline_; }
    // When the transfer will have gone the longest time allowed without a byte: from the hop's start (or send), the
    // last byte received or sent.
    std::chrono::steady_clock::time_point silenceDeadline() const { return lastActivity_ + idleInterval_; }
    // Ends the transfer with a time-out: it went silent for too long.
    void timeOut();
    // The task has ended (cancelled or timed out) while its host was looked up: the transfer stays with its session
    // until the lookup ends, then fails without connecting. libcurl's own time-outs no longer apply to it.
    void abandon();
    bool isAbandoned() const { return abandoned_; }

private:
    using Clock = std::chrono::steady_clock;
    struct Origin {
        std::string scheme, host, port;
        bool operator==(const Origin&) const = default;
    };

    std::optional<NSError> prepareHop(const std::string& url);
    void setCommonOptions();
    // The longest body taken: the session's cap, or the task's share of its budget when smaller.
    uint64_t bodyLimit() const;
    void setMethodOptions();
    bool isRead() const { return method_ == "GET" || method_ == "HEAD"; }
    bool mayBeSent(bool onReusedConnection);
    std::optional<NSError> setTimeoutOptions();
    void noteActivity() { lastActivity_ = Clock::now(); }
    void setHeaderList(bool withCredentials);
    void resetBody();
    std::optional<NSError> openTemporaryFile();
    int makeTemporaryFile(const std::string& folder);
    void noteWriteFailed();
    void discardFile();
    NSURLSessionTaskResult successResult(long status);
    NSError errorFor(CURLcode code) const;
    void followRedirectMethodChange(long status);
    Step sendAgainOnFreshConnection();

    bool takeCodedBody(const char* data, size_t length);
    bool takeBody(const char* data, size_t length);
    bool holdsBody(size_t length);
    bool reserveBody(uint64_t bytes);  // in all, of the task's budget
    uint64_t declaredLength() const;   // of the answer arriving, 0 when it has none
    static size_t onBody(char* data, size_t size, size_t count, void* self);
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static int onProgress(void* self, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                          curl_off_t uploaded);
    static curl_socket_t onOpenSocket(void* self, curlsocktype purpose, curl_sockaddr* address);
    static int onBeforeSend(void* self, char* remoteAddress, char* localAddress, int remotePort, int localPort);
    static int onLookupStart(void* resolver, void* reserved, void* self);

    std::shared_ptr<NSURLSessionTask> task_;
    NSURLSessionConfiguration configuration_;
    CURL* easy_ = nullptr;
    CURLU* url_ = nullptr;
    curl_slist* headerList_ = nullptr;

    std::string method_;
    std::optional<std::string> body_;
    HTTPHeaderFields requestHeaders_;
    std::optional<Origin> firstOrigin_;
    std::string currentURL_;
    bool loopbackOnly_ = false;
    int redirects_ = 0;
    Clock::time_point deadline_;  // of the whole transfer
    Clock::duration idleInterval_{};
    Clock::time_point lastActivity_;
    curl_off_t progress_ = 0;  // bytes received and sent, as libcurl last counted them
    Clock::time_point lookupDeadline_;
    bool lookingUp_ = false;
    bool abandoned_ = false;

    std::string data_;
    MemoryBudget::Reservation dataBytes_;  // data_'s capacity, when the task counts its body
    FILE* file_ = nullptr;
    std::string filePath_;
    uint64_t received_ = 0;
    bool exceeded_ = false;
    // Made from the answer's Content-Encoding at its first body byte: libcurl hands the coded bytes on as they are.
    std::unique_ptr<ContentDecoder> decoder_;
    bool badCoding_ = false;
    int writeErrno_ = 0;  // of the body file's failed write
    bool refusedAddress_ = false;
    // This hop's sends (libcurl's own resend after a dead kept-alive connection included).
    int sends_ = 0;
    bool firstSendReused_ = false;
    bool openedConnection_ = false;  // since the last send
    bool wantsFreshResend_ = false;
    HTTPHeaderFields responseHeaders_;

    NSURLSessionTaskResult result_;
};
