/*
 * Frames PageMessages on a stream socket. queue turns a message into a head string (the FrameHead
 * bytes, then the JSON header text) and a payload, kept in outgoing_. flush calls sendRest until
 * the queue is written or the socket stops taking bytes, attaching descriptors only to a frame's
 * first send. receive appends bytes to incoming_, gathers SCM_RIGHTS descriptors into
 * receivedDescriptors_ and checks the head of the first waiting frame. next cuts whole frames from
 * incoming_ and takes that frame's number of descriptors from the front of the queue. Any bound or
 * parse failure sets broken_, which stops both directions.
 */
#include "PageChannel.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace {

constexpr uint32_t kFrameMagic = 0x43504731;  // "CPG1"
constexpr size_t kReadChunkBytes = 256 * 1024;
// Descriptors received and not yet taken by a frame: a few frames' worth.
constexpr size_t kMaximumWaitingDescriptors = 4 * PageMessage::kMaximumDescriptors;

// Sent and read as raw memory, so both ends share this layout and byte order; sizeof(FrameHead)
// bytes open every frame.
struct FrameHead {
    uint32_t magic;
    uint32_t kind;
    uint32_t answers;
    uint32_t headerBytes;
    uint32_t payloadBytes;
    uint32_t descriptors;
};

// memcpy reads the head from string bytes without needing their alignment; callers make sure that
// at least sizeof head bytes are there.
FrameHead headOf(const std::string& bytes) {
    FrameHead head;
    std::memcpy(&head, bytes.data(), sizeof head);
    return head;
}

// Every length is bounded before it is trusted, so the sums made in next stay small.
bool withinBounds(const FrameHead& head) {
    return head.magic == kFrameMagic && head.headerBytes <= PageMessage::kMaximumHeaderBytes &&
           head.payloadBytes <= PageMessage::kMaximumPayloadBytes &&
           head.descriptors <= PageMessage::kMaximumDescriptors;
}

// Nesting of a header's brackets, at most.
constexpr int kMaximumHeaderDepth = 512;

// Builds a header as the JSON parser's own builder does, within kMaximumHeaderDepth, and gives up between two of its
// parts once `stop` is set: a header of megabytes takes a while to read, which an ending does not wait for.
class HeaderBuilder {
public:
    using Builder = nlohmann::detail::json_sax_dom_parser<JSON>;

    // The false turns off exceptions in the library's builder, so a malformed header only makes
    // the parse return false.
    HeaderBuilder(JSON& result, const std::atomic<bool>* stop) : builder_(result, false), stop_(stop) {}

    bool stopped() const { return stop_ != nullptr && stop_->load(std::memory_order_relaxed); }

    bool null() { return !stopped() && builder_.null(); }
    bool boolean(bool value) { return !stopped() && builder_.boolean(value); }
    bool number_integer(JSON::number_integer_t value) { return !stopped() && builder_.number_integer(value); }
    bool number_unsigned(JSON::number_unsigned_t value) { return !stopped() && builder_.number_unsigned(value); }
    bool number_float(JSON::number_float_t value, const JSON::string_t& text) {
        return !stopped() && builder_.number_float(value, text);
    }
    bool string(JSON::string_t& value) { return !stopped() && builder_.string(value); }
    bool binary(JSON::binary_t& value) { return !stopped() && builder_.binary(value); }
    bool start_object(std::size_t size) { return enter() && builder_.start_object(size); }
    bool key(JSON::string_t& value) { return !stopped() && builder_.key(value); }
    bool end_object() { return leave() && builder_.end_object(); }
    bool start_array(std::size_t size) { return enter() && builder_.start_array(size); }
    bool end_array() { return leave() && builder_.end_array(); }
    // Returning false ends sax_parse with false, which next treats as a broken channel.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    // The depth is counted before the builder sees the bracket, so the bracket that goes one past
    // kMaximumHeaderDepth stops the parse.
    bool enter() { return !stopped() && ++depth_ <= kMaximumHeaderDepth; }
    bool leave() {
        --depth_;
        return !stopped();
    }

    Builder builder_;
    const std::atomic<bool>* stop_;
    int depth_ = 0;
};

}  // namespace

void PageChannel::queue(PageMessage message) {
    std::string header = message.header.dump();
    FrameHead head{kFrameMagic,
                   message.kind,
                   message.answers,
                   static_cast<uint32_t>(header.size()),
                   static_cast<uint32_t>(message.payload.size()),
                   static_cast<uint32_t>(message.descriptors.size())};
    Outgoing frame;
    frame.head.reserve(sizeof head + header.size());
    // The head and header sit in one string, so a single iovec covers both.
    frame.head.append(reinterpret_cast<const char*>(&head), sizeof head);
    frame.head += header;
    frame.payload = std::move(message.payload);
    frame.descriptors = std::move(message.descriptors);
    outgoing_.push_back(std::move(frame));
}

// Sends what is left of `frame` (with its descriptors, from its first byte); the number of bytes the socket took,
// or -1.
ssize_t PageChannel::sendRest(const Outgoing& frame) const {
    iovec io[2];
    msghdr message{};
    message.msg_iov = io;
    // Example: a 124-byte head string, a 1000-byte payload and 50 written send 74 head bytes and
    // the whole payload; with 500 written, the payload from offset 376, 624 bytes.
    if (frame.written < frame.head.size()) {
        io[0] = {const_cast<char*>(frame.head.data()) + frame.written, frame.head.size() - frame.written};
        io[1] = {const_cast<char*>(frame.payload.data()), frame.payload.size()};
        message.msg_iovlen = 2;
    } else {
        const size_t offset = frame.written - frame.head.size();
        io[0] = {const_cast<char*>(frame.payload.data()) + offset, frame.payload.size() - offset};
        message.msg_iovlen = 1;
    }
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * PageMessage::kMaximumDescriptors)]{};
    // Descriptors go only with a send that starts at byte 0, so the receiver has them by the time
    // the head arrives.
    if (frame.written == 0 && !frame.descriptors.empty()) {
        message.msg_control = control;
        message.msg_controllen = CMSG_SPACE(sizeof(int) * frame.descriptors.size());
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int) * frame.descriptors.size());
        int* fds = reinterpret_cast<int*>(CMSG_DATA(header));
        for (size_t i = 0; i < frame.descriptors.size(); ++i) fds[i] = frame.descriptors[i].get();
    }
    // With MSG_NOSIGNAL a closed peer gives an error instead of SIGPIPE, and flush marks the
    // channel broken.
    return sendmsg(socket_.get(), &message, MSG_NOSIGNAL);
}

PageChannel::Progress PageChannel::flush(size_t budget) {
    while (!outgoing_.empty() && !broken_) {
        // The budget is checked before each send, so the last send may pass it.
        if (budget == 0) return Progress::Pending;
        Outgoing& frame = outgoing_.front();
        const ssize_t sent = sendRest(frame);
        if (sent < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return Progress::Pending;
            broken_ = true;
            break;
        }
        frame.descriptors.clear();  // the kernel holds copies once the first byte has gone
        frame.written += static_cast<size_t>(sent);
        // min keeps the budget from wrapping when one send takes more than is left.
        budget -= std::min(budget, static_cast<size_t>(sent));
        if (frame.written == frame.size()) outgoing_.pop_front();
    }
    return broken_ ? Progress::Broken : Progress::Done;
}

PageChannel::Progress PageChannel::receive() {
    if (broken_) return Progress::Broken;
    char buffer[kReadChunkBytes];
    iovec io{buffer, sizeof buffer};
    // Room for kMaximumWaitingDescriptors; a message carrying more comes with MSG_CTRUNC.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaximumWaitingDescriptors)];
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t received;
    do {
        // MSG_CMSG_CLOEXEC makes every received descriptor close-on-exec.
        received = recvmsg(socket_.get(), &message, MSG_CMSG_CLOEXEC);
    } while (received < 0 && errno == EINTR);
    if (received < 0) {
        // An error (the other side gone with bytes unread) ends the channel as its closing does.
        return errno == EAGAIN || errno == EWOULDBLOCK ? Progress::Pending : Progress::Done;
    }
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
        // Example: three descriptors give (CMSG_LEN(12) - CMSG_LEN(0)) / 4 = 3.
        const size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        const int* fds = reinterpret_cast<const int*>(CMSG_DATA(header));
        for (size_t i = 0; i < count; ++i) receivedDescriptors_.emplace_back(fds[i]);
    }
    // The descriptors are taken into UniqueFds before the check, so they are owned even when the
    // channel breaks.
    if ((message.msg_flags & MSG_CTRUNC) || receivedDescriptors_.size() > kMaximumWaitingDescriptors) broken_ = true;
    // Zero bytes means the other side closed its end.
    if (received == 0) return broken_ ? Progress::Broken : Progress::Done;
    incoming_.append(buffer, static_cast<size_t>(received));
    if (!checkHead()) broken_ = true;
    return broken_ ? Progress::Broken : Progress::Pending;
}

// Fewer bytes than a head pass; the check runs once a whole head is there.
bool PageChannel::checkHead() { return incoming_.size() < sizeof(FrameHead) || withinBounds(headOf(incoming_)); }

std::optional<PageMessage> PageChannel::next(const std::atomic<bool>* stop) {
    if (broken_ || incoming_.size() < sizeof(FrameHead)) return std::nullopt;
    const FrameHead head = headOf(incoming_);
    // Since descriptors travel with the head, a frame whose head has come without enough of them
    // cannot match.
    if (!withinBounds(head) || receivedDescriptors_.size() < head.descriptors) {
        broken_ = true;  // a frame's descriptors come with its head
        return std::nullopt;
    }
    const size_t total = sizeof head + size_t{head.headerBytes} + head.payloadBytes;
    if (incoming_.size() < total) return std::nullopt;
    JSON header;
    HeaderBuilder builder(header, stop);
    const auto text = incoming_.cbegin() + sizeof head;
    const bool read = JSON::sax_parse(text, text + head.headerBytes, &builder);
    // Nothing has been taken from incoming_ or the descriptors, so the frame stays whole.
    if (builder.stopped()) return std::nullopt;
    if (!read || !header.is_object()) {
        broken_ = true;
        return std::nullopt;
    }
    PageMessage message(head.kind);
    message.answers = head.answers;
    message.header = std::move(header);
    // substr copies the payload out of incoming_ before the erase below.
    message.payload = incoming_.substr(sizeof head + head.headerBytes, head.payloadBytes);
    for (uint32_t i = 0; i < head.descriptors; ++i) {
        message.descriptors.push_back(std::move(receivedDescriptors_.front()));
        receivedDescriptors_.pop_front();
    }
    // The next head is checked at once, so a bad following frame breaks the channel now.
    incoming_.erase(0, total);
    if (!checkHead()) broken_ = true;
    return message;
}
