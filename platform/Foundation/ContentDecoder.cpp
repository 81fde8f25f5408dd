/*
 * Splits the Content-Encoding field into codings and keeps one the decoder can undo. On the first
 * coded bytes it opens a zlib stream whose window bits choose a gzip, zlib-wrapped or raw deflate
 * reader. Each decode call points zlib at the given bytes, and inflateSome drains them through one
 * fixed 16 KiB buffer, handing each filled part to the sink. The flags fed_, ended_ and broken_
 * carry state between calls: broken_ makes every later call fail, and ended_ lets a gzip stream
 * reset for a following member.
 */
#include "ContentDecoder.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

constexpr size_t kDecodedChunk = 16 * 1024;  // as libcurl hands bodies on

std::vector<std::string> codingsOf(std::string_view field) {
    std::vector<std::string> codings;
    size_t start = 0;
    // The loop runs once past the last comma, so the final coding, or an empty field, is still
    // looked at; for "gzip, identity" it ends with just "gzip".
    while (start <= field.size()) {
        const size_t comma = std::min(field.find(',', start), field.size());
        std::string coding;
        for (char c : field.substr(start, comma - start)) {
            if (c != ' ' && c != '\t') coding.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
        // Empty parts between commas and identity drop out, so a field of only those leaves the
        // decoder as Identity.
        if (!coding.empty() && coding != "identity") codings.push_back(coding);
        start = comma + 1;
    }
    return codings;
}

bool startsGzipMember(const z_stream& stream) {
    // With fewer than two bytes left the magic cannot be checked yet, so they are let through as a
    // possible member start.
    return stream.avail_in < 2 || (stream.next_in[0] == 0x1f && stream.next_in[1] == 0x8b);
}

// A zlib stream's two first bytes: deflate as its method, and a check that makes them a multiple of 31.
bool startsZlibStream(const char* data, size_t size) {
    // With fewer than two bytes the header cannot be judged, so the stream is taken as
    // zlib-wrapped, not raw.
    if (size < 2) return true;
    const auto first = static_cast<unsigned char>(data[0]);
    const auto second = static_cast<unsigned char>(data[1]);
    // Example: bytes 0x78 0x9c give low nibble 8, which is Z_DEFLATED, and 120*256+156 = 30876 =
    // 31*996, so they pass.
    return (first & 0x0f) == Z_DEFLATED && (first * 256 + second) % 31 == 0;
}

}  // namespace

// Holds the zlib state and its output buffer; open records whether inflateInit2 succeeded, so
// inflateEnd runs only on an initialised stream.
struct ContentDecoder::Stream {
    z_stream z{};
    bool open = false;
    std::unique_ptr<unsigned char[]> out = std::make_unique<unsigned char[]>(kDecodedChunk);
    ~Stream() {
        if (open) inflateEnd(&z);
    }
};

ContentDecoder::ContentDecoder(std::string_view contentEncoding) {
    const auto codings = codingsOf(contentEncoding);
    if (codings.empty()) return;
    // Stacked codings are not undone, nor is any name other than gzip, x-gzip or deflate; both
    // cases fail on the first coded byte.
    if (codings.size() > 1)
        coding_ = Coding::Unsupported;
    else if (codings[0] == "gzip" || codings[0] == "x-gzip")
        coding_ = Coding::Gzip;
    else if (codings[0] == "deflate")
        coding_ = Coding::Deflate;
    else
        coding_ = Coding::Unsupported;
}

ContentDecoder::~ContentDecoder() = default;

bool ContentDecoder::isComplete() const {
    // Otherwise the last stream must have reached its own end, and nothing may have been found
    // damaged along the way.
    if (coding_ == Coding::Identity || !fed_) return true;
    return ended_ && !broken_;
}

// gzip with its header; "deflate" as a zlib stream, or raw as some servers send it.
bool ContentDecoder::start(bool raw) {
    if (!stream_) stream_ = std::make_unique<Stream>();
    // A second start ends the previous stream before zeroing it, so zlib's memory for it is
    // released first.
    if (stream_->open) inflateEnd(&stream_->z);
    stream_->z = z_stream{};
    // 16 + MAX_WBITS makes zlib expect a gzip header and trailer; a negative value reads raw
    // deflate with no header at all.
    const int windowBits = coding_ == Coding::Gzip ? 16 + MAX_WBITS : raw ? -MAX_WBITS : MAX_WBITS;
    stream_->open = inflateInit2(&stream_->z, windowBits) == Z_OK;
    return stream_->open;
}

bool ContentDecoder::decode(const char* data, size_t size, const Sink& sink) {
    if (broken_) return false;
    // Identity bytes go straight to the sink; an empty chunk is not passed on and counts as
    // success.
    if (coding_ == Coding::Identity) return size == 0 || sink(data, size);
    if (size == 0) return true;
    // The stream is opened only with the first non-empty chunk, whose first two bytes decide
    // between zlib-wrapped and raw deflate.
    if (coding_ == Coding::Unsupported || (!fed_ && !start(!startsZlibStream(data, size)))) {
        broken_ = true;
        return false;
    }
    fed_ = true;
    z_stream& z = stream_->z;
    // zlib's next_in is not const; inflate only reads through it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = static_cast<uInt>(size);
    // inflateSome returns at a stream end even with input left, so the loop goes on to check for
    // another gzip member.
    while (z.avail_in > 0) {
        if (ended_) {
            // Another gzip member may follow; anything else after the end is damage.
            if (coding_ != Coding::Gzip || !startsGzipMember(z) || inflateReset(&z) != Z_OK) {
                broken_ = true;
                return false;
            }
            ended_ = false;
        }
        if (!inflateSome(sink)) return false;
    }
    return true;
}

// Inflates until the input is used up or a stream ends, handing every decoded chunk on.
bool ContentDecoder::inflateSome(const Sink& sink) {
    z_stream& z = stream_->z;
    for (;;) {
        // Each pass reuses the one buffer, so the sink must take its bytes before the next inflate
        // overwrites them.
        z.next_out = stream_->out.get();
        z.avail_out = static_cast<uInt>(kDecodedChunk);
        const int result = inflate(&z, Z_NO_FLUSH);
        const size_t produced = kDecodedChunk - z.avail_out;
        // Any other result, such as a data or memory error, marks the stream damaged.
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) break;
        if (produced > 0) {
            if (!sink(reinterpret_cast<const char*>(stream_->out.get()), produced)) return false;
        }
        if (result == Z_STREAM_END) {
            ended_ = true;
            return true;
        }
        // All input used and room left in the buffer means zlib can give nothing more until
        // further bytes arrive.
        if (z.avail_in == 0 && z.avail_out > 0) return true;
        // Z_BUF_ERROR with no output means no progress: a plain wait when input is used up, damage
        // when input remains.
        if (result == Z_BUF_ERROR && produced == 0) {
            if (z.avail_in == 0) return true;
            break;
        }
    }
    broken_ = true;
    return false;
}
