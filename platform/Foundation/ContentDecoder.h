#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

// Undoes an answer's content coding (gzip or deflate) as its bytes arrive, and knows whether the coded stream came
// to its own end: a stream that stops early or is damaged is caught here, whatever the transport made of it (a
// length field that matches the bytes sent says nothing of the stream inside them).
class ContentDecoder {
public:
    // Takes decoded bytes; false stops the decoding.
    using Sink = std::function<bool(const char* data, size_t size)>;

    // From the answer's Content-Encoding field: empty or "identity" is no coding.
    explicit ContentDecoder(std::string_view contentEncoding);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder&) = delete;
    ContentDecoder& operator=(const ContentDecoder&) = delete;

    bool isIdentity() const { return coding_ == Coding::Identity; }
    // Feeds coded bytes, handing what they decode to to `sink`. False when the stream is damaged, its coding is
    // one not undone here, or the sink refused.
    bool decode(const char* data, size_t size, const Sink& sink);
    // The stream is damaged, or in a coding not undone here.
    bool isBroken() const { return broken_; }
    // Every coded stream fed came to its end (true as well with no coding, or when no byte came at all).
    bool isComplete() const;

private:
    enum class Coding { Identity, Gzip, Deflate, Unsupported };
    struct Stream;

    bool start(bool raw);
    bool inflateSome(const Sink& sink);

    Coding coding_ = Coding::Identity;
    std::unique_ptr<Stream> stream_;
    bool fed_ = false;
    bool ended_ = false;
    bool broken_ = false;
};
