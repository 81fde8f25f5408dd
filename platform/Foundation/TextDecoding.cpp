#include "TextDecoding.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unicode/ucnv.h>
#include <unistd.h>

#include "NSFileManager.h"
#include "PercentEncoding.h"

namespace {

constexpr std::string_view kUTF8Set = "UTF-8";
constexpr std::string_view kUTF8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUTF16BEMark = "\xFE\xFF";
constexpr std::string_view kUTF16LEMark = "\xFF\xFE";

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openConverter(const std::string& name) {
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name.c_str(), &status));
    return U_SUCCESS(status) ? std::move(converter) : nullptr;
}

size_t byteOrderMarkLength(std::string_view bytes, const std::string& set) {
    if (set == kUTF8Set && bytes.starts_with(kUTF8Mark)) return kUTF8Mark.size();
    if (set == "UTF-16BE" && bytes.starts_with(kUTF16BEMark)) return kUTF16BEMark.size();
    if (set == "UTF-16LE" && bytes.starts_with(kUTF16LEMark)) return kUTF16LEMark.size();
    return 0;
}

// Bytes of `source` in the set of `from` as UTF-8; what `from` cannot read becomes U+FFFD. Without `flush`
// an unfinished last character stays in the converter instead of being replaced.
std::string convert(std::string_view source, UConverter* from, UConverter* to, bool flush) {
    std::string result;
    result.reserve(source.size() + source.size() / 2);
    std::array<char, 64 * 1024> chunk{};
    std::array<UChar, 1024> pivot{};
    UChar* pivotSource = pivot.data();
    UChar* pivotTarget = pivot.data();
    const char* next = source.data();
    const char* end = source.data() + source.size();
    bool reset = true;
    UErrorCode status = U_ZERO_ERROR;
    do {
        status = U_ZERO_ERROR;
        char* target = chunk.data();
        ucnv_convertEx(to, from, &target, chunk.data() + chunk.size(), &next, end, pivot.data(), &pivotSource,
                       &pivotTarget, pivot.data() + pivot.size(), reset, flush, &status);
        reset = false;
        result.append(chunk.data(), target);
    } while (status == U_BUFFER_OVERFLOW_ERROR);
    return result;
}

// How many bytes at the end start a UTF-8 character that the bytes do not finish.
size_t unfinishedUTF8Tail(std::string_view bytes) {
    const size_t lookBack = std::min<size_t>(bytes.size(), 3);
    for (size_t back = 1; back <= lookBack; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

// Reads up to maxBytes from the descriptor; `more` tells whether anything follows them.
std::optional<std::string> readUpTo(int fd, uint64_t maxBytes, bool& more) {
    std::string bytes;
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
        const uint64_t wanted = std::min<uint64_t>(buffer.size(), maxBytes - bytes.size() + 1);
        const ssize_t n = ::read(fd, buffer.data(), wanted);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        bytes.append(buffer.data(), static_cast<size_t>(n));
        if (bytes.size() > maxBytes) break;
    }
    more = bytes.size() > maxBytes;
    if (more) bytes.resize(maxBytes);
    return bytes;
}

}  // namespace

std::optional<std::string> TextDecoding::byteOrderMarkSet(std::string_view bytes) {
    if (bytes.starts_with(kUTF8Mark)) return std::string(kUTF8Set);
    if (bytes.starts_with(kUTF16BEMark)) return "UTF-16BE";
    if (bytes.starts_with(kUTF16LEMark)) return "UTF-16LE";
    return std::nullopt;
}

std::string TextDecoding::textSet(std::string_view bytes, bool cut) {
    if (auto marked = byteOrderMarkSet(bytes)) return *marked;
    if (cut) bytes.remove_suffix(unfinishedUTF8Tail(bytes));
    return isValidUTF8(std::string(bytes)) ? std::string(kUTF8Set) : "GB18030";
}

std::string TextDecoding::toUTF8(std::string_view bytes, const std::string& set, bool cut) {
    bytes.remove_prefix(byteOrderMarkLength(bytes, set));
    Converter from = openConverter(set);
    if (!from) from = openConverter(std::string(kUTF8Set));
    Converter to = openConverter(std::string(kUTF8Set));
    if (!from || !to) return {};
    std::string text = convert(bytes, from.get(), to.get(), !cut);
    // A set that reads its own mark (UTF-16 named without its order) leaves it as U+FEFF.
    if (std::string_view(text).starts_with(kUTF8Mark)) text.erase(0, kUTF8Mark.size());
    return text;
}

std::optional<TextDecoding::FileText> TextDecoding::readBeginningOfFile(const std::string& path, uint64_t maxBytes) {
    const int fd = NSFileManager::defaultManager().openRegularFile(path, O_RDONLY);
    if (fd < 0) return std::nullopt;
    bool more = false;
    auto bytes = readUpTo(fd, maxBytes, more);
    ::close(fd);
    if (!bytes) return std::nullopt;
    return FileText{toUTF8(*bytes, textSet(*bytes, more), more), more};
}
