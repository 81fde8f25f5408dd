#include "PlatformServer.h"

#include <csignal>
#include <httplib.h>
#include <pthread.h>

#include "AccountEndpoints.h"
#include "ApiAnswer.h"
#include "AttachmentFiles.h"
#include "ConnectionSockets.h"
#include "DetailEndpoints.h"
#include "DiscoveryEndpoints.h"
#include "DonationEndpoints.h"
#include "DonationSummaryEndpoints.h"
#include "GatedHttpServer.h"
#include "NoticeEndpoints.h"
#include "OrganizationEndpoints.h"
#include "ProfileEndpoints.h"
#include "RegistrationEndpoints.h"
#include "RequestBodyParser.h"
#include "UserCentreEndpoints.h"
#include "WebPages.h"

// API requests are routed by this prefix, and script keys are made by stripping it.
const std::string PlatformServer::apiPrefix = "/opennews/";
const std::string PlatformServer::attachmentPrefix = "/files/original";

namespace {

const char* const jsonContentType = "application/json";
static_assert(ConnectionLimits{}.maxBodyBytes == RequestBodyParser::maxBodyBytes,
              "the connections carry the largest body an endpoint takes, and no longer one");

// Room for every connection a screen opens at once (its list and all its pictures) before one is accepted.
constexpr int listenBacklog = 256;

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Worker threads inherit the listener's signal mask: a write to a dropped connection then fails
// with EPIPE instead of killing the process.
void blockBrokenPipeSignal() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

// These are names the server itself places among the request headers. Leaving them out means
// recorded headers hold only what came from the client.
bool isServerAddedHeader(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

// Returns the undecoded query, so "/a?x=1&y=%20" gives "x=1&y=%20", and a target without '?' gives
// an empty string.
std::string rawQuery(const std::string& target) {
    auto mark = target.find('?');
    return mark == std::string::npos ? std::string() : target.substr(mark + 1);
}

// Failure answers also go out with status 200, their error carried in the JSON. The replace
// handler keeps invalid UTF-8 in a string from throwing during dump.
void sendJSON(httplib::Response& response, const nlohmann::ordered_json& answer) {
    response.status = 200;
    response.set_content(answer.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace),
                         jsonContentType);
}

void sendPictureOrNotFound(httplib::Response& response, const std::optional<std::string>& picture,
                           const char* contentType) {
    if (picture) {
        response.set_content(*picture, contentType);
        return;
    }
    response.status = 404;
    response.set_content("Not Found", "text/plain");
}

}  // namespace

// ProfileEndpoints receives uploads_, the same store that answerUploadedPicture reads, so an
// uploaded avatar can be fetched right after upload.
PlatformServer::PlatformServer() {
    DiscoveryEndpoints::registerAll(endpoints_);
    AccountEndpoints::registerAll(endpoints_);
    NoticeEndpoints::registerAll(endpoints_);
    DetailEndpoints::registerAll(endpoints_);
    RegistrationEndpoints::registerAll(endpoints_);
    ProfileEndpoints::registerAll(endpoints_, uploads_);
    DonationEndpoints::registerAll(endpoints_);
    OrganizationEndpoints::registerAll(endpoints_);
    DonationSummaryEndpoints::registerAll(endpoints_);
    UserCentreEndpoints::registerAll(endpoints_);
}

PlatformServer::~PlatformServer() { stop(); }

// A second start while the server runs returns the bound port unchanged. A negative port or a
// failed bind gives -1. Port 0 binds any free port and returns its number.
int PlatformServer::start(int requestedPort) {
    std::lock_guard lock(lifecycleMutex_);
    if (server_) return port_;

    // The server is built anew on each start from the current connectionLimits_, so
    // setConnectionLimits takes effect on the next start.
    auto server = std::make_unique<GatedHttpServer>(connectionLimits_);
    // Answers go out at once rather than waiting on the client's delayed acknowledgement of the last write.
    server->set_tcp_nodelay(true);
    // One handler takes every method and path, so all routing and recording happen in handle().
    httplib::Server::Handler handler = [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, response);
    };
    server->Get(".*", handler);
    server->Post(".*", handler);
    server->Put(".*", handler);
    server->Patch(".*", handler);
    server->Delete(".*", handler);
    server->Options(".*", handler);

    int bound = -1;
    if (requestedPort == 0)
        bound = server->bind_to_any_port("127.0.0.1");
    else if (requestedPort > 0 && server->bind_to_port("127.0.0.1", requestedPort))
        bound = requestedPort;
    if (bound <= 0) return -1;
    // The socket already listens once it is bound, so its backlog is widened here, before the
    // accept loop starts.
    ConnectionSockets::widenListenBacklog(bound, listenBacklog);

    // Clearing the stop signal left by an earlier stop keeps this run's scripted waits and endless
    // answers from ending at once.
    stopping_.reset();
    port_ = bound;
    server_ = std::move(server);
    listenerFinished_ = false;
    // Setting listenerFinished_ also ends the wait below when the accept loop returns straight
    // away, so start does not spin on a loop that never ran.
    listener_ = std::thread([this] {
        blockBrokenPipeSignal();
        server_->listen_after_bind();
        listenerFinished_ = true;
    });
    // The socket already listens; wait until the accept loop runs so that stop() can end it.
    while (!server_->is_running() && !listenerFinished_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port_;
}

// The order matters. Raising stopping_ first releases workers held in scripted waits and endless
// answers, so the join does not wait on them. The server is reset only after the listener thread
// has ended.
void PlatformServer::stop() {
    std::lock_guard lock(lifecycleMutex_);
    if (!server_) return;
    stopping_.raise();
    server_->stop();
    // Connections idling in keep-alive would hold the workers for seconds.
    ConnectionSockets::shutdownAll(port_);
    if (listener_.joinable()) listener_.join();
    server_.reset();
}

// Also false once the accept loop has returned on its own, even before stop() is called.
bool PlatformServer::isRunning() const {
    std::lock_guard lock(lifecycleMutex_);
    return server_ && !listenerFinished_;
}

int PlatformServer::port() const { return port_; }

std::string PlatformServer::baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string PlatformServer::apiBaseURL() const { return baseURL() + apiPrefix; }

std::string PlatformServer::attachmentBaseURL() const { return baseURL() + attachmentPrefix; }

// "app/x" and "/opennews/app/x" both end up under key "app/x". Paths outside the API, such as
// "/images/logo-1.png", keep their leading slash and are matched as written.
void PlatformServer::script(const std::string& endpointPath, ScriptedAnswer answer) {
    scripts_.set(scriptKey(requestPath(endpointPath)), std::move(answer));
}

void PlatformServer::clearScripts() { scripts_.clear(); }

std::vector<RecordedRequest> PlatformServer::requests() const { return recorder_.all(); }

// The path is built the same way as in script(), so "app/x" and "/opennews/app/x" find the same
// requests.
std::vector<RecordedRequest> PlatformServer::requestsTo(const std::string& endpointPath) const {
    return recorder_.withPath(requestPath(endpointPath));
}

void PlatformServer::clearRequests() { recorder_.clear(); }

DemoCatalog& PlatformServer::catalog() { return catalog_; }

UserStore& PlatformServer::users() { return users_; }

DonationLedger& PlatformServer::donations() { return donations_; }

FollowStore& PlatformServer::follows() { return follows_; }

EndpointTable& PlatformServer::endpoints() { return endpoints_; }

void PlatformServer::setConnectionLimits(const ConnectionLimits& limits) { connectionLimits_ = limits; }

std::string PlatformServer::scriptKey(const std::string& path) {
    return startsWith(path, apiPrefix) ? path.substr(apiPrefix.size()) : path;
}

std::string PlatformServer::requestPath(const std::string& endpointPath) {
    return startsWith(endpointPath, "/") ? endpointPath : apiPrefix + endpointPath;
}

// Parameters are parsed from the raw query only, not from a form body. Multipart parts come from
// request.files.
RecordedRequest PlatformServer::recordOf(const httplib::Request& request) {
    RecordedRequest record;
    record.method = request.method;
    record.path = request.path;
    record.query = rawQuery(request.target);
    record.body = request.body;
    record.remotePort = request.remote_port;
    for (const auto& [name, value] : request.headers) {
        if (!isServerAddedHeader(name)) record.headers.emplace(name, value);
    }
    httplib::Params params;
    httplib::detail::parse_query_text(record.query, params);
    for (const auto& [name, value] : params) record.params.emplace(name, value);
    for (const auto& [name, part] : request.files)
        record.formParts.emplace(name, FormPart{part.filename, part.content_type, part.content});
    return record;
}

void PlatformServer::handle(const httplib::Request& request, httplib::Response& response) {
    // The script is read before the request is recorded: once a test sees the request, it may change
    // the scripts without touching this answer.
    const auto scripted = scripts_.take(scriptKey(request.path));
    // The request is recorded before the size check, so oversized requests still show up. The 413
    // answer also comes before any script, which therefore cannot bypass the per-path limit.
    recorder_.add(recordOf(request));
    if (request.body.size() > RequestBodyParser::maxBodyBytesFor(request.path)) {
        response.status = 413;
        response.set_content(ApiAnswer::failure(ApiAnswer::requestTooLarge).dump(), jsonContentType);
        return;
    }
    // A false return means the script passes through: the request gets its normal answer after any
    // wait the script imposed.
    if (scripted && answerScripted(*scripted, request, response)) return;
    answerNormally(request, response);
}

// The checks run in a fixed order: wait until stop, wait on a gate, delay, drop, raw reply,
// pass-through, endless body, plain answer. Each wait ends by dropping the connection if stop() is
// called first, so a stopping server never sends a late answer.
bool PlatformServer::answerScripted(const ScriptedAnswer& answer, const httplib::Request& request,
                                    httplib::Response& response) {
    if (answer.neverAnswer) {
        stopping_.waitUntilRaised();
        dropConnection(request);
        return true;
    }
    if (answer.gate && !waitForGate(*answer.gate)) {
        dropConnection(request);
        return true;
    }
    if (answer.delaySeconds > 0 && stopping_.waitFor(answer.delaySeconds)) {
        dropConnection(request);
        return true;
    }
    if (answer.dropConnection) {
        dropConnection(request);
        return true;
    }
    if (!answer.rawReply.empty()) {
        // The raw bytes go straight to the client's socket, which is found by the server port and
        // the client's port, and the connection is then closed. The httplib response is left
        // untouched.
        ConnectionSockets::replyRawAndClose(port_, request.remote_port, answer.rawReply);
        return true;
    }
    if (answer.passThrough) return false;
    if (answer.endless) {
        answerEndlessly(answer.body, answer.contentType, response);
        return true;
    }
    response.status = answer.status;
    if (!answer.location.empty()) response.set_header("Location", answer.location);
    response.set_content(answer.body, answer.contentType);
    return true;
}

// Returns false only when stop() is called before the gate opens. It looks at the stop signal
// every 10 ms.
bool PlatformServer::waitForGate(AnswerGate& gate) {
    // The gate knows nothing of the server: look at the stop signal now and then while waiting.
    constexpr double stopLookSeconds = 0.01;
    while (!gate.waitOpenFor(stopLookSeconds)) {
        if (stopping_.raised()) return false;
    }
    return true;
}

// Routes are tried in a fixed order: API, generated PNG pictures, uploaded JPEGs, payment pages,
// web pages, attachment files, then 404. A path that fits two routes takes the first.
void PlatformServer::answerNormally(const httplib::Request& request, httplib::Response& response) {
    const std::string& path = request.path;
    static const std::string imagePrefix = "/images/";
    const std::string attachmentFolder = attachmentPrefix + "/";

    if (startsWith(path, apiPrefix)) {
        answerAPI(path.substr(apiPrefix.size()), request, response);
    } else if (startsWith(path, imagePrefix) && endsWith(path, ".png")) {
        // Strips the folder and ".png", so "/images/logo-3.png" asks for "logo-3".
        answerPicture(path.substr(imagePrefix.size(), path.size() - imagePrefix.size() - 4), response);
    } else if (startsWith(path, ProfileEndpoints::uploadPrefix) && endsWith(path, ".jpg")) {
        const size_t prefixLength = ProfileEndpoints::uploadPrefix.size();
        answerUploadedPicture(path.substr(prefixLength, path.size() - prefixLength - 4), response);
    } else if (auto provider =
                   DonationEndpoints::paymentPage(path, request.get_param_value("orderId"), donations_, catalog_)) {
        // paymentPage receives the "orderId" query value, which is empty when absent, and it sets
        // the status itself.
        response.status = provider->status;
        response.set_content(provider->file.body, provider->file.contentType);
    } else if (auto page = WebPages::page(path)) {
        response.set_content(page->body, page->contentType);
    } else if (auto file = startsWith(path, attachmentFolder)
                               ? AttachmentFiles::file(path.substr(attachmentFolder.size()))
                               : std::nullopt) {
        // Only paths under "/files/original/" are looked up, with that folder removed from the
        // name.
        response.set_content(file->body, file->contentType);
    } else {
        response.status = 404;
        response.set_content("Not Found", "text/plain");
    }
}

void PlatformServer::answerAPI(const std::string& endpointPath, const httplib::Request& request,
                               httplib::Response& response) {
    const Endpoint* endpoint = endpoints_.find(endpointPath);
    // An unknown endpoint gets a notImplemented failure, still sent with status 200.
    if (!endpoint) {
        sendJSON(response, ApiAnswer::failure(ApiAnswer::notImplemented));
        return;
    }

    EndpointRequest call{.method = request.method,
                         .query = {},
                         .body = nullptr,
                         .baseURL = baseURL(),
                         .catalog = catalog_,
                         .users = users_,
                         .donations = donations_,
                         .follows = follows_,
                         .user = std::nullopt};
    // The query and form parts come from the same record a test reads back, so endpoints see
    // exactly those parameters.
    const RecordedRequest record = recordOf(request);
    for (const auto& [name, value] : record.params) call.query.emplace(name, value);
    call.form = record.formParts;
    call.body = RequestBodyParser::parse(request.body);

    // The token is read from the body's "accessToken". With no token, only Required endpoints
    // reject the call. A token that names no user is rejected under any policy but None, and an
    // accepted token is passed on together with its user.
    if (endpoint->userPolicy != UserPolicy::None) {
        const std::string token = call.bodyParam("accessToken");
        if (!token.empty()) call.user = users_.userForToken(token);
        if (call.user) call.accessToken = token;
        const bool rejected = token.empty() ? endpoint->userPolicy == UserPolicy::Required : !call.user;
        if (rejected) {
            sendJSON(response, ApiAnswer::failure(ApiAnswer::notAuthorized));
            return;
        }
    }

    // Any std::exception from a handler becomes a 500 answer carrying ERROR_INTERNAL, so it does
    // not propagate into httplib.
    try {
        sendJSON(response, endpoint->handler(call));
    } catch (const std::exception&) {
        response.status = 500;
        response.set_content(ApiAnswer::failure("ERROR_INTERNAL").dump(), jsonContentType);
    }
}

void PlatformServer::answerPicture(const std::string& fileName, httplib::Response& response) {
    // With endless pictures on, every known name gets the PNG signature followed by filler without
    // end. Unknown names still get a 404 through png().
    if (endlessPictures_ && PictureFactory::sizeFor(fileName)) {
        answerEndlessly("\x89PNG\r\n\x1A\n", "image/png", response);
        return;
    }
    sendPictureOrNotFound(response, pictures_.png(fileName), "image/png");
}

void PlatformServer::answerUploadedPicture(const std::string& fileName, httplib::Response& response) {
    sendPictureOrNotFound(response, uploads_.picture(fileName), "image/jpeg");
}

void PlatformServer::answerEndlessly(std::string start, const std::string& contentType, httplib::Response& response) {
    // Some 6 MB a second, in pieces; the worker is free again once the client has gone.
    constexpr size_t pieceBytes = 64 * 1024;
    constexpr double pauseSeconds = 0.01;
    response.set_chunked_content_provider(contentType,
                                          [this, start = std::move(start)](size_t offset, httplib::DataSink& sink) {
                                              static const std::string piece(pieceBytes, '\x55');
                                              if (offset == 0 && !start.empty())
                                                  return sink.write(start.data(), start.size());
                                              if (stopping_.waitFor(pauseSeconds)) return false;
                                              return sink.write(piece.data(), piece.size());
                                          });
}

// The picture size goes to the factory, which empties its cache. answerPicture reads
// endlessPictures_ on each later request.
void PlatformServer::setPictureTrial(const PictureTrial& trial) {
    pictures_.setProjectPictureSize(trial.projectPictureSize);
    endlessPictures_ = trial.endlessPictures;
}

// Shuts down the client's connection, found by its port, without sending an HTTP answer.
void PlatformServer::dropConnection(const httplib::Request& request) {
    ConnectionSockets::shutdownConnection(port_, request.remote_port);
}
