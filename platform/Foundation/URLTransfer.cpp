#include "URLTransfer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <netinet/in.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

#include "NSFileManager.h"
#include "Numbers.h"

namespace {

constexpr int64_t kBadServerResponse = -1011;
// A kept-alive connection idle longer than this is not used again: servers close idle connections after
// a few seconds, and a read sent on one just being closed has to be sent again.
constexpr long kKeptAliveSeconds = 2;
constexpr const char* kDownloadName = "download";
constexpr auto kLookupDeadlineLead = std::chrono::milliseconds(50);
constexpr long kNoConnectTimeout = 24L * 3600 * 1000;  // libcurl reads 0 as its default of 300 s

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string urlPart(CURLU* url, CURLUPart part, unsigned flags = 0) {
    char* value = nullptr;
    if (curl_url_get(url, part, &value, flags) != CURLUE_OK || !value) return "";
    std::string text = value;
    curl_free(value);
    return text;
}

std::string withoutBrackets(std::string host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    return host;
}

bool isRedirectStatus(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isLoopbackAddress(const curl_sockaddr* address) {
    if (address->family == AF_INET) {
        sockaddr_in ipv4{};
        std::memcpy(&ipv4, &address->addr, sizeof ipv4);
        return (ntohl(ipv4.sin_addr.s_addr) >> 24) == 127;
    }
    if (address->family == AF_INET6) {
        sockaddr_in6 ipv6{};
        std::memcpy(&ipv6, &address->addr, sizeof ipv6);
        if (IN6_IS_ADDR_LOOPBACK(&ipv6.sin6_addr)) return true;
        return IN6_IS_ADDR_V4MAPPED(&ipv6.sin6_addr) && ipv6.sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

long milliseconds(double seconds) { return std::max(1L, saturatingCast<long>(std::ceil(seconds * 1000))); }

std::filesystem::path temporaryDirectory() {
    std::error_code error;
    auto directory = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path("/tmp") : directory;
}

NSURLSessionConfiguration withEnvironmentTimeout(NSURLSessionConfiguration configuration) {
    const char* text = configuration.timeoutFromEnvironment ? std::getenv("CARIVO_HTTP_TIMEOUT_SECONDS") : nullptr;
    if (!text) return configuration;
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    if (end != text && seconds > 0 && seconds < 3600) {
        configuration.timeoutIntervalForRequest = seconds;
        configuration.connectTimeout = std::min(configuration.connectTimeout, seconds);
    }
    return configuration;
}

}  // namespace

URLTransfer::URLTransfer(std::shared_ptr<NSURLSessionTask> task, const NSURLSessionConfiguration& configuration,
                         CURL* handle)
    : task_(std::move(task)), configuration_(withEnvironmentTimeout(configuration)), easy_(handle) {}

URLTransfer::~URLTransfer() {
    if (easy_) curl_easy_cleanup(easy_);
    if (url_) curl_url_cleanup(url_);
    curl_slist_free_all(headerList_);
    discardFile();
}

NSURLSessionTaskResult URLTransfer::takeResult() {
    if (result_.error) discardFile();
    return std::move(result_);
}

// The body's file goes, unless the completion moved it away.
void URLTransfer::discardFile() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!filePath_.empty()) ::unlink(filePath_.c_str());
    filePath_.clear();
}

std::optional<NSError> URLTransfer::begin() {
    const auto request = task_->originalRequest();
    if (!easy_) return TransportPolicy::URLError(NSURLErrorUnknown);
    if (!request || !request->URL()) return TransportPolicy::URLError(NSURLErrorBadURL);
    if (auto refusal = TransportPolicy::refusalFor(request->URL().get())) return refusal;

    method_ = request->HTTPMethod();
    body_ = method_ == "GET" || method_ == "HEAD" ? std::nullopt : request->HTTPBody();
    for (const auto& [name, value] : configuration_.HTTPAdditionalHeaders) requestHeaders_.emplace(name, value);
    for (const auto& [name, value] : request->allHTTPHeaderFields()) requestHeaders_[name] = value;

    double idle = configuration_.timeoutIntervalForRequest;
    const double own = request->timeoutInterval();
    if (own > 0 && (own < idle || !(idle > 0))) idle = own;
    if (!(idle > 0)) idle = TransportPolicy::kDefaultTimeoutInterval;
    double whole = configuration_.timeoutIntervalForResource;
    if (!(whole > 0)) whole = TransportPolicy::kDefaultResourceTimeout;
    idleInterval_ = std::chrono::milliseconds(milliseconds(std::min(idle, 1e9)));
    deadline_ = Clock::now() + std::chrono::milliseconds(milliseconds(std::min(whole, 1e9)));

    if (task_->writesBodyToFile()) {
        if (auto error = openTemporaryFile()) return error;
    }
    setCommonOptions();
    return prepareHop(request->URL()->absoluteString());
}

void URLTransfer::setCommonOptions() {
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy_, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    // gzip only: cheap to make and to undo; a server offered brotli spends far longer compressing each answer.
    // The answer is decoded here rather than by libcurl, which takes a gzip stream that stops early for a whole one.
    curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "gzip");
    curl_easy_setopt(easy_, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &URLTransfer::onBody);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &URLTransfer::onHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &URLTransfer::onProgress);
    curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy_, CURLOPT_OPENSOCKETFUNCTION, &URLTransfer::onOpenSocket);
    curl_easy_setopt(easy_, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(easy_, CURLOPT_PREREQFUNCTION, &URLTransfer::onBeforeSend);
    curl_easy_setopt(easy_, CURLOPT_PREREQDATA, this);
    curl_easy_setopt(easy_, CURLOPT_MAXAGE_CONN, kKeptAliveSeconds);
    // Taken out of its session while its host name is still being looked up, the transfer lets the lookup end
    // on its own instead of waiting for it: a cancel never holds the session's thread. The session keeps such a
    // transfer until its lookup has ended (abandon()), so this is left only for the session's own end.
    curl_easy_setopt(easy_, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy_, CURLOPT_RESOLVER_START_FUNCTION, &URLTransfer::onLookupStart);
    curl_easy_setopt(easy_, CURLOPT_RESOLVER_START_DATA, this);
    // An answer that declares a longer body fails before any of it arrives.
    const uint64_t limit = bodyLimit();
    if (limit > 0 && limit < static_cast<uint64_t>(std::numeric_limits<curl_off_t>::max()))
        curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit));
}

uint64_t URLTransfer::bodyLimit() const {
    if (!task_->bodyBudget()) return configuration_.maximumBodySize;
    return std::min(configuration_.maximumBodySize, task_->bodyShare());
}

std::optional<NSError> URLTransfer::prepareHop(const std::string& text) {
    CURLU* url = curl_url();
    if (!url || curl_url_set(url, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        if (url) curl_url_cleanup(url);
        return TransportPolicy::URLError(NSURLErrorBadURL);
    }
    const Origin origin{lowercased(urlPart(url, CURLUPART_SCHEME)), lowercased(urlPart(url, CURLUPART_HOST)),
                        urlPart(url, CURLUPART_PORT, CURLU_DEFAULT_PORT)};
    const std::string host = withoutBrackets(origin.host);
    if (auto refusal = TransportPolicy::refusalFor(origin.scheme, host)) {
        curl_url_cleanup(url);
        return refusal;
    }
    curl_easy_setopt(easy_, CURLOPT_CURLU, url);
    if (url_) curl_url_cleanup(url_);
    url_ = url;
    currentURL_ = text;
    if (!firstOrigin_) firstOrigin_ = origin;

    // Plain http may only reach this machine: no proxy, and only loopback addresses.
    loopbackOnly_ = origin.scheme == "http";
    if (TransportPolicy::isLoopbackHost(host))
        curl_easy_setopt(easy_, CURLOPT_PROXY, "");
    else
        curl_easy_setopt(easy_, CURLOPT_PROXY, static_cast<char*>(nullptr));

    sends_ = 0;
    wantsFreshResend_ = false;
    lookingUp_ = false;
    setMethodOptions();
    setHeaderList(origin == *firstOrigin_);
    resetBody();
    return setTimeoutOptions();
}

void URLTransfer::setMethodOptions() {
    static const char kEmpty[] = "";
    curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, static_cast<char*>(nullptr));
    curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
    // When a kept-alive connection turns out dead after a request went out on it, libcurl sends the
    // request again on its own. A request that changes state (a payment order, a registration) must
    // reach the server at most once: it takes a fresh connection, which libcurl never resends on, and
    // closes it afterwards. A read may use a kept-alive connection; mayBeSent() bounds its resends.
    const long fresh = isRead() ? 0L : 1L;
    curl_easy_setopt(easy_, CURLOPT_FRESH_CONNECT, fresh);
    curl_easy_setopt(easy_, CURLOPT_FORBID_REUSE, fresh);
    if (method_ == "GET") return;
    if (method_ == "HEAD") {
        curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
        return;
    }
    if (method_ == "POST" || body_) {
        const char* bytes = body_ ? body_->data() : kEmpty;
        const auto size = static_cast<curl_off_t>(body_ ? body_->size() : 0);
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, size);
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, bytes);
    }
    if (method_ != "POST") curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, method_.c_str());
}

void URLTransfer::setHeaderList(bool withCredentials) {
    curl_slist_free_all(headerList_);
    headerList_ = nullptr;
    bool hasExpect = false;
    for (const auto& [name, value] : requestHeaders_) {
        if (!isValidHTTPHeaderName(name) || !isValidHTTPHeaderValue(value)) continue;
        const std::string lower = lowercased(name);
        if (!withCredentials && (lower == "authorization" || lower == "cookie" || lower == "proxy-authorization")) {
            continue;
        }
        hasExpect = hasExpect || lower == "expect";
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        headerList_ = curl_slist_append(headerList_, line.c_str());
    }
    // No "100-continue" round trip before a body.
    if (!hasExpect) headerList_ = curl_slist_append(headerList_, "Expect:");
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
}

// libcurl bounds the whole transfer and its connection; the silence between bytes is watched by the session
// (silenceDeadline()), whose clock starts again with each hop and send.
std::optional<NSError> URLTransfer::setTimeoutOptions() {
    const double remaining = std::chrono::duration<double>(deadline_ - Clock::now()).count();
    if (remaining <= 0) return TransportPolicy::URLError(NSURLErrorTimedOut);
    const double idle = std::chrono::duration<double>(idleInterval_).count();
    double connect = configuration_.connectTimeout > 0 ? configuration_.connectTimeout : idle;
    connect = std::min({connect, idle, remaining});
    noteActivity();
    progress_ = 0;
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, milliseconds(remaining));
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(connect));
    // A little before libcurl's own connect time-out, whose clock starts later, as the hop joins the session.
    lookupDeadline_ = Clock::now() + std::chrono::milliseconds(milliseconds(connect)) - kLookupDeadlineLead;
    return std::nullopt;
}

void URLTransfer::timeOut() {
    result_ = NSURLSessionTaskResult::failure(TransportPolicy::URLError(NSURLErrorTimedOut));
}

void URLTransfer::abandon() {
    abandoned_ = true;
    discardFile();  // its task has ended: nothing of it is left
    // A time-out of libcurl's would end the lookup the way a removal does, leaving its thread behind.
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, 0L);
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, kNoConnectTimeout);
}

// The body of an earlier hop or send goes; a file nothing was written to yet is left as it is.
void URLTransfer::resetBody() {
    if (file_ && received_ > 0) {
        std::fflush(file_);
        if (::ftruncate(fileno(file_), 0) != 0) noteWriteFailed();
        std::rewind(file_);
    }
    data_.clear();
    received_ = 0;
    decoder_.reset();
    badCoding_ = false;
    responseHeaders_.clear();
}

// In the task's folder, under the name of a write in progress: it stays locked while it is written, and the
// start's clean-up removes one that a kill left behind.
std::optional<NSError> URLTransfer::openTemporaryFile() {
    const std::string& folder = task_->downloadFolder();
    const int descriptor = makeTemporaryFile(folder.empty() ? temporaryDirectory().string() : folder);
    if (descriptor < 0) {
        const int error = errno;
        filePath_.clear();
        return NSErrorForFileWrite(error);
    }
    file_ = ::fdopen(descriptor, "wb");
    if (!file_) {
        const int error = errno;
        ::close(descriptor);
        discardFile();
        return NSErrorForFileWrite(error);
    }
    return std::nullopt;
}

// The body file, or -1 with errno set; as a disk's fault makes it while a test sets one.
int URLTransfer::makeTemporaryFile(const std::string& folder) {
    const auto fault = NSURLSessionDownloadTask::fileFault();
    if (fault && fault->atCreation != 0) {
        errno = fault->atCreation;
        return -1;
    }
    const int descriptor = NSFileManager::defaultManager().createTemporaryFile(folder, kDownloadName, filePath_);
    if (descriptor < 0 || !fault || !fault->writesFail) return descriptor;
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full >= 0) {
        ::dup2(full, descriptor);
        ::close(full);
    }
    return descriptor;
}

void URLTransfer::noteWriteFailed() {
    if (writeErrno_ == 0) writeErrno_ = errno != 0 ? errno : EIO;
}

URLTransfer::Step URLTransfer::hopFinished(CURLcode code) {
    if (code != CURLE_OK && wantsFreshResend_) return sendAgainOnFreshConnection();
    if (code != CURLE_OK) {
        result_ = NSURLSessionTaskResult::failure(errorFor(code));
        return Step::Finished;
    }
    long status = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    char* location = nullptr;
    curl_easy_getinfo(easy_, CURLINFO_REDIRECT_URL, &location);
    if (!isRedirectStatus(status) || !location) {
        // A coded body that stopped before its stream's end did not arrive whole, whatever its length said.
        result_ = decoder_ && !decoder_->isComplete()
                      ? NSURLSessionTaskResult::failure(TransportPolicy::URLError(NSURLErrorNetworkConnectionLost))
                      : successResult(status);
        return Step::Finished;
    }
    if (++redirects_ > configuration_.maximumRedirects) {
        result_ = NSURLSessionTaskResult::failure(TransportPolicy::URLError(NSURLErrorHTTPTooManyRedirects));
        return Step::Finished;
    }
    followRedirectMethodChange(status);
    if (auto refusal = prepareHop(std::string(location))) {
        result_ = NSURLSessionTaskResult::failure(*refusal);
        return Step::Finished;
    }
    return Step::Redirected;
}

// The second send of a read went to another kept-alive connection and was held back; it goes on a new one.
URLTransfer::Step URLTransfer::sendAgainOnFreshConnection() {
    wantsFreshResend_ = false;
    sends_ = 1;
    curl_easy_setopt(easy_, CURLOPT_FRESH_CONNECT, 1L);
    resetBody();
    if (auto error = setTimeoutOptions()) {
        result_ = NSURLSessionTaskResult::failure(*error);
        return Step::Finished;
    }
    return Step::SentAgain;
}

// Called before each send of this hop. The first always goes; a read whose first send went on a
// kept-alive connection that closed before any byte of its answer may go once more, on a fresh
// connection; nothing else is resent.
bool URLTransfer::mayBeSent(bool onReusedConnection) {
    ++sends_;
    if (sends_ == 1) {
        firstSendReused_ = onReusedConnection;
        return true;
    }
    if (sends_ > 2 || !isRead() || !firstSendReused_) return false;
    if (onReusedConnection) wantsFreshResend_ = true;
    return !onReusedConnection;
}

void URLTransfer::followRedirectMethodChange(long status) {
    const bool becomesGet =
        (status == 303 && method_ != "HEAD") || ((status == 301 || status == 302) && method_ == "POST");
    if (!becomesGet) return;
    method_ = "GET";
    body_.reset();
    for (const char* field : {"Content-Type", "Content-Length"}) requestHeaders_.erase(field);
}

NSURLSessionTaskResult URLTransfer::successResult(long status) {
    auto url = NSURL::URLWithString(currentURL_);
    if (!url) url = task_->originalRequest()->URL();

    NSURLSessionTaskResult result;
    result.response = std::make_shared<NSHTTPURLResponse>(url, status, responseHeaders_);
    if (!file_) {
        result.body = std::move(data_);
        result.bodyBytes = std::move(dataBytes_);
        return result;
    }
    errno = 0;
    if (std::fclose(file_) != 0) noteWriteFailed();
    file_ = nullptr;
    if (writeErrno_ != 0) return NSURLSessionTaskResult::failure(NSErrorForFileWrite(writeErrno_));
    result.filePath = filePath_;
    return result;
}

NSError URLTransfer::errorFor(CURLcode code) const {
    if (exceeded_) return TransportPolicy::URLError(NSURLErrorDataLengthExceedsMaximum);
    if (writeErrno_ != 0) return NSErrorForFileWrite(writeErrno_);
    if (refusedAddress_) return TransportPolicy::URLError(NSURLErrorAppTransportSecurityRequiresSecureConnection);
    if (badCoding_) return NSError{NSURLErrorDomain, kBadServerResponse, "bad server response"};
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT: return TransportPolicy::URLError(NSURLErrorTimedOut);
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return TransportPolicy::URLError(NSURLErrorCannotFindHost);
        case CURLE_COULDNT_CONNECT: return TransportPolicy::URLError(NSURLErrorCannotConnectToHost);
        case CURLE_FILESIZE_EXCEEDED: return TransportPolicy::URLError(NSURLErrorDataLengthExceedsMaximum);
        case CURLE_URL_MALFORMAT: return TransportPolicy::URLError(NSURLErrorBadURL);
        case CURLE_TOO_MANY_REDIRECTS: return TransportPolicy::URLError(NSURLErrorHTTPTooManyRedirects);
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return TransportPolicy::URLError(NSURLErrorServerCertificateUntrusted);
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE: return TransportPolicy::URLError(NSURLErrorSecureConnectionFailed);
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_ABORTED_BY_CALLBACK:  // a resend held back
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM: return TransportPolicy::URLError(NSURLErrorNetworkConnectionLost);
        // Every address was checked for http/https before it went to libcurl: an unsupported protocol
        // here is an answer that is no HTTP at all (libcurl takes it for HTTP/0.9 and refuses it).
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_BAD_CONTENT_ENCODING: return NSError{NSURLErrorDomain, kBadServerResponse, "bad server response"};
        default: return TransportPolicy::URLError(NSURLErrorUnknown);
    }
}

size_t URLTransfer::onBody(char* data, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<URLTransfer*>(self);
    const size_t length = size * count;
    transfer.noteActivity();
    return transfer.takeCodedBody(data, length) ? length : 0;
}

bool URLTransfer::takeCodedBody(const char* data, size_t length) {
    if (!decoder_) {
        const auto field = responseHeaders_.find("Content-Encoding");
        decoder_ = std::make_unique<ContentDecoder>(field == responseHeaders_.end() ? "" : field->second);
    }
    if (decoder_->isIdentity()) return takeBody(data, length);
    if (decoder_->decode(data, length, [this](const char* bytes, size_t size) { return takeBody(bytes, size); }))
        return true;
    badCoding_ = decoder_->isBroken();
    return false;
}

// Decoded bytes: counted against the body's limit, then written to the file or kept.
bool URLTransfer::takeBody(const char* data, size_t length) {
    if (received_ + length > bodyLimit()) {
        exceeded_ = true;
        return false;
    }
    received_ += length;
    if (file_) {
        errno = 0;
        if (std::fwrite(data, 1, length, file_) != length) {
            noteWriteFailed();
            return false;
        }
        return true;
    }
    if (!holdsBody(length)) {
        exceeded_ = true;
        return false;
    }
    data_.append(data, length);
    return true;
}

// Room for `length` more bytes of a counted body: its memory grows as a string's does within its share, or by just
// what it needs where the budget has no room for more.
bool URLTransfer::holdsBody(size_t length) {
    uint64_t needed = data_.size() + length;
    if (!task_->bodyBudget() || needed <= data_.capacity()) return true;
    // An answer that declares its length takes it whole at once: one that cannot fit fails at its first bytes.
    needed = std::max(needed, declaredLength());
    if (needed > task_->bodyShare()) return false;
    const uint64_t doubled =
        std::min<uint64_t>(std::max<uint64_t>(needed, uint64_t{data_.capacity()} * 2), task_->bodyShare());
    uint64_t capacity = doubled;
    if (!reserveBody(doubled)) {
        if (doubled == needed || !reserveBody(needed)) return false;
        capacity = needed;
    }
    data_.reserve(capacity);
    return true;
}

bool URLTransfer::reserveBody(uint64_t bytes) {
    if (dataBytes_.bytes() > 0) return dataBytes_.growTo(bytes);
    auto taken = task_->bodyBudget()->tryReserve(bytes);
    if (!taken) return false;
    dataBytes_ = std::move(*taken);
    return true;
}

uint64_t URLTransfer::declaredLength() const {
    curl_off_t length = -1;
    if (curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length < 0) return 0;
    return static_cast<uint64_t>(length);
}

size_t URLTransfer::onHeader(char* data, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<URLTransfer*>(self);
    const size_t length = size * count;
    transfer.noteActivity();
    const std::string line(data, length);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new status line (after an interim 1xx answer): only the last answer's fields count.
        transfer.responseHeaders_.clear();
        return length;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return length;
    const std::string name = trimmed(line.substr(0, colon));
    const std::string value = trimmed(line.substr(colon + 1));
    if (name.empty()) return length;
    auto found = transfer.responseHeaders_.find(name);
    if (found == transfer.responseHeaders_.end())
        transfer.responseHeaders_.emplace(name, value);
    else
        found->second += ", " + value;
    return length;
}

// Bytes of a request's body going out count as much as bytes coming in.
int URLTransfer::onProgress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto& transfer = *static_cast<URLTransfer*>(self);
    const curl_off_t progress = downloaded + uploaded;
    if (progress != transfer.progress_) {
        transfer.progress_ = progress;
        transfer.noteActivity();
    }
    return 0;
}

curl_socket_t URLTransfer::onOpenSocket(void* self, curlsocktype purpose, curl_sockaddr* address) {
    auto& transfer = *static_cast<URLTransfer*>(self);
    transfer.lookingUp_ = false;
    if (transfer.abandoned_) return CURL_SOCKET_BAD;
    if (transfer.loopbackOnly_ && !isLoopbackAddress(address)) {
        transfer.refusedAddress_ = true;
        return CURL_SOCKET_BAD;
    }
    const curl_socket_t socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (socket != CURL_SOCKET_BAD) transfer.openedConnection_ = true;
    return socket;
}

int URLTransfer::onBeforeSend(void* self, char*, char*, int, int) {
    auto& transfer = *static_cast<URLTransfer*>(self);
    transfer.lookingUp_ = false;
    if (transfer.abandoned_) return CURL_PREREQFUNC_ABORT;
    const bool reused = !transfer.openedConnection_;
    transfer.openedConnection_ = false;
    return transfer.mayBeSent(reused) ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

// Called as libcurl starts looking a host up (a name not in its cache: the lookup may run on a thread of its own);
// an abandoned transfer starts none.
int URLTransfer::onLookupStart(void*, void*, void* self) {
    auto& transfer = *static_cast<URLTransfer*>(self);
    if (transfer.abandoned_) return 1;
    transfer.lookingUp_ = true;
    return 0;
}
