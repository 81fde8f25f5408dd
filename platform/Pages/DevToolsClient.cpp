/*
 * Speaks the DevTools protocol over two pipes. send gives each command the next id, appends a NUL
 * and writes the whole text. readAvailable buffers what arrives, splits it at NUL bytes and passes
 * each message to handle. handle routes a response by id to its pending callback, and an event by
 * session id to that session's handler or else to the general one. ended_ is set by a write
 * failure, end of file, a read error, a message that is not an object, or an unfinished tail past
 * the limit. From then on send and readAvailable do nothing, and waitFor, which polls and reads
 * until its condition holds or time runs out, returns false.
 */
#include "DevToolsClient.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <unistd.h>

#include "MonotonicClock.h"

DevToolsClient::DevToolsClient(UniqueFd toBrowser, UniqueFd fromBrowser)
    : toBrowser_(std::move(toBrowser)), fromBrowser_(std::move(fromBrowser)) {}

void DevToolsClient::send(const std::string& method, Json params, const std::string& session, ResultHandler done) {
    // Once ended, nothing is written and `done` never runs.
    if (ended_) return;
    const uint64_t id = ++lastId_;
    Json message = {{"id", id}, {"method", method}, {"params", std::move(params)}};
    if (!session.empty()) message["sessionId"] = session;
    // Invalid UTF-8 in a string is replaced instead of throwing.
    std::string text = message.dump(-1, ' ', false, Json::error_handler_t::replace);
    text.push_back('\0');
    // Ids start at 1; a command without `done` gets no entry, and its answer is dropped in handle.
    if (done) pending_[id] = std::move(done);
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = write(toBrowser_.get(), text.data() + written, text.size() - written);
        // An interrupted write is retried; zero bytes or any other error ends the connection.
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            ended_ = true;
            return;
        }
        written += static_cast<size_t>(count);
    }
}

void DevToolsClient::setSessionHandler(const std::string& session, EventHandler handler) {
    if (handler)
        sessionEvents_[session] = std::move(handler);
    else
        sessionEvents_.erase(session);
}

bool DevToolsClient::readAvailable() {
    if (ended_) return false;
    char buffer[64 * 1024];
    const ssize_t count = read(fromBrowser_.get(), buffer, sizeof buffer);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (count <= 0) {
        ended_ = true;
        return false;
    }
    // Only the new bytes can hold a NUL, since earlier ones were already scanned. With "ab" kept
    // and "c\0d" read, the search starts at 2, "abc" is handled and "d" stays.
    size_t start = incoming_.size();
    incoming_.append(buffer, static_cast<size_t>(count));
    size_t end;
    size_t taken = 0;
    while ((end = incoming_.find('\0', start)) != std::string::npos) {
        handle(incoming_.substr(taken, end - taken));
        taken = end + 1;
        start = taken;
        // A handler that ended the connection stops the loop, and the rest of the buffer is not
        // handled.
        if (ended_) return false;
    }
    incoming_.erase(0, taken);
    // Only the unfinished tail counts against the limit.
    if (incoming_.size() > kMaximumMessageBytes) ended_ = true;
    return !ended_;
}

bool DevToolsClient::waitFor(const std::function<bool()>& until, double seconds) {
    const double deadline = monotonicSeconds() + seconds;
    while (!until()) {
        const double left = deadline - monotonicSeconds();
        if (left <= 0 || ended_) return false;
        pollfd ready{fromBrowser_.get(), POLLIN, 0};
        // The extra millisecond keeps a fraction from truncating to a zero timeout: 0.0004 s left
        // polls for 1 ms. A timeout or poll error just loops back to the deadline check.
        if (poll(&ready, 1, static_cast<int>(left * 1000) + 1) > 0) readAvailable();
    }
    return true;
}

// A screencast frame's message is almost all its picture, in base64: the picture is cut out before the rest is
// parsed, so that the parser does not walk tens of kilobytes a frame one character at a time. A quote within a string
// is always escaped, so where the picture holds no backslash its string ends at the first quote.
DevToolsClient::Json DevToolsClient::parseMessage(const std::string& text) {
    constexpr std::string_view kFrameStart = R"({"method":"Page.screencastFrame","params":{"data":")";
    if (text.compare(0, kFrameStart.size(), kFrameStart) != 0) return Json::parse(text, nullptr, false);
    const size_t end = text.find('"', kFrameStart.size());
    if (end == std::string::npos ||
        std::memchr(text.data() + kFrameStart.size(), '\\', end - kFrameStart.size()) != nullptr)
        return Json::parse(text, nullptr, false);
    std::string rest = text;
    // The surrounding quotes stay, so the rest parses with an empty data string, which is then
    // replaced by the cut-out picture.
    rest.erase(kFrameStart.size(), end - kFrameStart.size());
    Json message = Json::parse(rest, nullptr, false);
    if (message.is_object() && message["params"].is_object())
        message["params"]["data"] = text.substr(kFrameStart.size(), end - kFrameStart.size());
    return message;
}

void DevToolsClient::handle(const std::string& text) {
    Json message = parseMessage(text);
    if (!message.is_object()) {
        ended_ = true;
        return;
    }
    // Only responses carry an unsigned id; one with no callback registered is dropped.
    if (auto id = message.find("id"); id != message.end() && id->is_number_unsigned()) {
        auto found = pending_.find(id->get<uint64_t>());
        if (found == pending_.end()) return;
        ResultHandler done = std::move(found->second);
        pending_.erase(found);
        const bool failed = message.contains("error");
        // The callback gets the error object, or the result, which is an empty object when none
        // came.
        done(failed ? message["error"] : message.value("result", Json::object()), failed);
        return;
    }
    auto method = message.find("method");
    if (method == message.end() || !method->is_string()) return;
    const auto session = message.find("sessionId");
    // An event whose session has no handler, or that has no session, goes to the general handler.
    const auto handler = session != message.end() && session->is_string()
                             ? sessionEvents_.find(session->get<std::string>())
                             : sessionEvents_.end();
    // A copy: the handler may drop its own session.
    const EventHandler handle = handler != sessionEvents_.end() ? handler->second : events_;
    if (!handle) return;
    auto params = message.find("params");
    // Params are moved out, since the message is not used afterwards.
    handle(method->get<std::string>(), params != message.end() ? std::move(*params) : Json::object());
}
