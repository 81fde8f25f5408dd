#include "TextDecoding.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>
#include <unicode/utf16.h>
#include <unistd.h>

#include "NSFileManager.h"
#include "PercentEncoding.h"

namespace {

constexpr std::string_view kUTF8Set = "UTF-8";
constexpr std::string_view kUTF8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUTF16BEMark = "\xFE\xFF";
constexpr std::string_view kUTF16LEMark = "\xFF\xFE";
constexpr const char* kDefaultSet = "GB18030";
// What the guess looks at: a few thousand characters, enough for the detector to be sure; it costs about 0.2 ms a KB.
constexpr size_t kSampleBytes = 8 * 1024;
// Below this ICU's detector is guessing: a few characters fit many sets.
constexpr int32_t kLeastConfidence = 50;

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

// How a run of UTF-16 code units read in one byte order looks as text.
struct UnitsRead {
    size_t ascii = 0;  // tabs, line ends and printable ASCII: what the zero bytes of a real UTF-16 text stand for
    size_t odd = 0;    // unassigned, private, control or unpaired surrogate: what no text holds
    int64_t score() const { return static_cast<int64_t>(ascii) - 8 * static_cast<int64_t>(odd); }
};

UnitsRead readUnits(std::string_view bytes, bool littleEndian) {
    UnitsRead read;
    const size_t units = bytes.size() / 2;
    const auto unitAt = [&](size_t index) -> UChar {
        const auto first = static_cast<unsigned char>(bytes[2 * index]);
        const auto second = static_cast<unsigned char>(bytes[2 * index + 1]);
        return static_cast<UChar>(littleEndian ? (second << 8) | first : (first << 8) | second);
    };
    for (size_t index = 0; index < units; ++index) {
        UChar32 c = unitAt(index);
        if (U16_IS_LEAD(c) && index + 1 < units && U16_IS_TRAIL(unitAt(index + 1))) {
            c = U16_GET_SUPPLEMENTARY(c, unitAt(index + 1));
            ++index;
        }
        if (c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c < 0x7F)) {
            ++read.ascii;
            continue;
        }
        const auto type = u_charType(c);
        if (type == U_UNASSIGNED || type == U_PRIVATE_USE_CHAR || type == U_SURROGATE || type == U_CONTROL_CHAR)
            ++read.odd;
    }
    return read;
}

// UTF-16LE or UTF-16BE when the sample reads as text in one order: a text in any other set holds no zero byte, and
// read in the wrong order UTF-16 gives characters no text holds (and loses its spaces and line ends).
std::optional<std::string> utf16Order(std::string_view sample) {
    if (sample.find('\0') == std::string_view::npos) return std::nullopt;
    const UnitsRead little = readUnits(sample, true);
    const UnitsRead big = readUnits(sample, false);
    const bool isLittle = little.score() >= big.score();
    const UnitsRead& best = isLittle ? little : big;
    const size_t units = sample.size() / 2;
    if (best.ascii == 0 || best.odd * 50 > units) return std::nullopt;
    return isLittle ? "UTF-16LE" : "UTF-16BE";
}

struct DetectorCloser {
    void operator()(UCharsetDetector* detector) const { ucsdet_close(detector); }
};

bool isMultiByteSet(std::string_view name) {
    for (const std::string_view set : {"Big5", "Shift_JIS", "EUC-JP", "EUC-KR", "GB18030", "UTF-16", "UTF-32"}) {
        if (name.starts_with(set)) return true;
    }
    return false;
}

// The set ICU's detector names for the sample, when it is sure of one that is not GB18030. A text with only a few
// characters of GBK in it reads as valid GB18030 yet scores higher in a Latin set: it stays GB18030.
std::optional<std::string> detectedSet(std::string_view sample) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, DetectorCloser> detector(ucsdet_open(&status));
    ucsdet_setText(detector.get(), sample.data(), static_cast<int32_t>(sample.size()), &status);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
    if (U_FAILURE(status) || count == 0) return std::nullopt;
    int32_t defaultConfidence = 0;
    for (int32_t index = 0; index < count; ++index) {
        if (std::string_view(ucsdet_getName(matches[index], &status)) == kDefaultSet)
            defaultConfidence = ucsdet_getConfidence(matches[index], &status);
    }
    const std::string name = ucsdet_getName(matches[0], &status);
    const int32_t confidence = ucsdet_getConfidence(matches[0], &status);
    if (U_FAILURE(status) || confidence < kLeastConfidence || defaultConfidence >= confidence) return std::nullopt;
    // EBCDIC sets read no ASCII: never a text file's.
    if (name.starts_with("IBM")) return std::nullopt;
    if (!isMultiByteSet(name) && defaultConfidence > 0) return std::nullopt;
    if (!openConverter(name)) return std::nullopt;
    return name;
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
    const std::string_view sample = bytes.substr(0, kSampleBytes);
    if (auto order = utf16Order(sample)) return *order;
    std::string_view whole = bytes;
    if (cut) whole.remove_suffix(unfinishedUTF8Tail(whole));
    if (isValidUTF8(std::string(whole))) return std::string(kUTF8Set);
    if (auto detected = detectedSet(sample)) return *detected;
    return kDefaultSet;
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
