/*
 * Takes one request's bytes from a nonblocking socket once its head is known. It keeps them in a
 * string up to bytesToHold, and reads and discards whatever lies beyond that when the body is over
 * the limit. It sends the "100 Continue" line when asked to, and hands the kept bytes on once all
 * have arrived.
 */
#include "RequestIntake.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <sys/socket.h>

namespace {

constexpr size_t intakeChunkBytes = 64 * 1024;
constexpr std::string_view continueAnswer = "HTTP/1.1 100 Continue\r\n\r\n";

}  // namespace

RequestIntake::RequestIntake(const RequestHead& head, size_t maxBodyBytes)
    : head_(head), requestBytes_(head.requestBytes()), dropsBody_(head.contentLength.value_or(0) > maxBodyBytes) {}

size_t RequestIntake::bytesToHold() const { return dropsBody_ ? head_.headBytes : requestBytes_; }

void RequestIntake::hold() { kept_.reserve(bytesToHold()); }

RequestIntake::Progress RequestIntake::takeFrom(int fd) {
    char dropped[intakeChunkBytes];
    // When requestBytes_ is 0 (a chunked or unknown length) the loop does not run, and the intake
    // is complete at once with nothing kept.
    while (arrived_ < requestBytes_) {
        const bool keeping = arrived_ < bytesToHold();
        // Example: a 200-byte head with a body over the limit of 1,000,000 bytes keeps reads of up
        // to 200 bytes in kept_. It then reads 64 KiB chunks into `dropped` until 1,000,200 bytes
        // have arrived.
        const size_t wanted = std::min(intakeChunkBytes, (keeping ? bytesToHold() : requestBytes_) - arrived_);
        const size_t keptBefore = kept_.size();
        if (keeping) kept_.resize(keptBefore + wanted);
        const ssize_t got = ::recv(fd, keeping ? kept_.data() + keptBefore : dropped, wanted, MSG_DONTWAIT);
        // Shrinks kept_ back to what actually arrived, and to its old size on an error.
        if (keeping) kept_.resize(keptBefore + static_cast<size_t>(std::max<ssize_t>(got, 0)));
        // The order matters: an interrupted call is retried, an empty socket means waiting, and a
        // zero or any other error means the client has gone.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Progress::Waiting;
        if (got <= 0) return Progress::Closed;
        arrived_ += static_cast<size_t>(got);
    }
    return Progress::Complete;
}

bool RequestIntake::awaitsContinue() const {
    return head_.expectsContinue && !continueSent_ && arrived_ < requestBytes_;
}

bool RequestIntake::askForBody(int fd) {
    // Marked as sent even when the write fails, so the answer is never sent twice.
    continueSent_ = true;
    const ssize_t sent = ::send(fd, continueAnswer.data(), continueAnswer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    return sent == static_cast<ssize_t>(continueAnswer.size());
}

ArrivedRequest RequestIntake::handOver(int fd, size_t requestsServed) {
    ArrivedRequest request{fd, requestsServed, std::move(kept_), bytesToHold(), true};
    // The expectation is answered: the worker is not to answer it again.
    if (head_.expectFieldBytes > 0) {
        // The Expect line lies in the head, so its offsets hold even when only the head was kept.
        request.taken.erase(head_.expectFieldStart, head_.expectFieldBytes);
        request.requestBytes -= head_.expectFieldBytes;
    }
    return request;
}
