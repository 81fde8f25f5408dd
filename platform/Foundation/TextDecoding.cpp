#include "TextDecoding.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>
#include <unicode/utf16.h>
#include <unistd.h>
#include <vector>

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
// A single-byte set needs less, once the bytes show they are not in pairs: the detector judges it by the language's
// common letter groups, which a few sentences of Czech or Russian give only in part.
constexpr int32_t kLeastSingleByteConfidence = 20;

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

// One of the detector's answers.
struct DetectorMatch {
    std::string name;
    int32_t confidence = 0;
};

// What ICU's charset detector finds in the sample, the likeliest first; only sets a text file can be in and ICU can
// read. UTF-16 and UTF-32 are left to the zero bytes, and EBCDIC sets read no ASCII.
std::vector<DetectorMatch> detectorMatches(std::string_view sample) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, DetectorCloser> detector(ucsdet_open(&status));
    ucsdet_setText(detector.get(), sample.data(), static_cast<int32_t>(sample.size()), &status);
    int32_t count = 0;
    const UCharsetMatch** found = ucsdet_detectAll(detector.get(), &count, &status);
    std::vector<DetectorMatch> matches;
    for (int32_t index = 0; U_SUCCESS(status) && index < count; ++index) {
        DetectorMatch match{ucsdet_getName(found[index], &status), ucsdet_getConfidence(found[index], &status)};
        if (U_FAILURE(status) || match.name.starts_with("UTF-") || match.name.starts_with("IBM")) continue;
        if (openConverter(match.name)) matches.push_back(std::move(match));
    }
    return matches;
}

int32_t confidenceIn(const std::vector<DetectorMatch>& matches, std::string_view set) {
    for (const auto& match : matches) {
        if (match.name == set) return match.confidence;
    }
    return 0;
}

bool isEastAsianSet(std::string_view name) {
    for (const std::string_view set : {"Big5", "Shift_JIS", "EUC-JP", "EUC-KR", "GB18030", "ISO-2022"}) {
        if (name.starts_with(set)) return true;
    }
    return false;
}

bool isHighByte(char byte) { return static_cast<unsigned char>(byte) >= 0x80; }
bool isASCIIDigit(char byte) { return byte >= '0' && byte <= '9'; }
bool isLatinLetter(char byte) { return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z'); }

// Whether the bytes above ASCII stand alone or in words of any length, as in a single-byte set, rather than in
// pairs, as Chinese in GBK is written: a quarter of their runs or more are of odd length (a GB18030 four-byte
// form counts as two pairs). A text of nothing but such bytes has no words: it is not in a single-byte set.
bool readsAsSingleBytes(std::string_view sample) {
    size_t runs = 0;
    size_t oddRuns = 0;
    size_t index = 0;
    while (index < sample.size()) {
        if (!isHighByte(sample[index])) {
            ++index;
            continue;
        }
        size_t length = 0;
        while (index < sample.size() && isHighByte(sample[index])) {
            const bool fourByteForm = length % 2 == 0 && index + 3 < sample.size() && isASCIIDigit(sample[index + 1]) &&
                                      isHighByte(sample[index + 2]) && isASCIIDigit(sample[index + 3]);
            const size_t step = fourByteForm ? 4 : 1;
            length += step;
            index += step;
        }
        if (index == sample.size()) break;  // a run the sample cuts off says nothing
        ++runs;
        if (length % 2 == 1) ++oddRuns;
    }
    return runs > 0 && oddRuns * 4 >= runs;
}

// The Cyrillic sets a Russian text file is found in. ICU's detector scores KOI8-R and windows-1251 alike on a short
// text and does not know IBM866 at all: which one a text is in shows in how often each letter comes.
constexpr std::array<const char*, 4> kCyrillicSets = {"windows-1251", "KOI8-R", "IBM866", "ISO-8859-5"};

// How often each letter а..я comes in Russian prose, in thousandths (ё counts as е).
constexpr std::array<uint8_t, 32> kRussianLetterShare = {
    80, 16, 45, 17, 30, 85, 9,   16,  // а б в г д е ж з
    74, 12, 35, 44, 32, 67, 110, 28,  // и й к л м н о п
    47, 55, 63, 26, 3,  10, 5,   15,  // р с т у ф х ц ч
    7,  4,  1,  19, 17, 3,  6,   20,  // ш щ ъ ы ь э ю я
};

// How much the character is like a letter of Russian prose: its letter's share, less for a capital.
double russianWeight(UChar c) {
    if (c == 0x0451) c = 0x0435;
    if (c == 0x0401) c = 0x0415;
    if (c >= 0x0430 && c <= 0x044F) return kRussianLetterShare[c - 0x0430] / 1000.0;
    if (c >= 0x0410 && c <= 0x042F) return kRussianLetterShare[c - 0x0410] / 4000.0;
    return 0;
}

// The characters the bytes 0x80..0xFF stand for in the set.
std::array<UChar, 128> upperHalf(const char* set) {
    std::array<UChar, 128> characters{};
    Converter converter = openConverter(set);
    for (size_t byte = 0; converter && byte < characters.size(); ++byte) {
        const char source = static_cast<char>(0x80 + byte);
        UErrorCode status = U_ZERO_ERROR;
        ucnv_toUChars(converter.get(), &characters[byte], 1, &source, 1, &status);
    }
    return characters;
}

// How like Russian prose the bytes above ASCII read in the set: the mean weight of their characters.
double russianScore(std::string_view sample, const char* set) {
    const std::array<UChar, 128> characters = upperHalf(set);
    double weight = 0;
    size_t count = 0;
    for (const char byte : sample) {
        if (!isHighByte(byte)) continue;
        weight += russianWeight(characters[static_cast<unsigned char>(byte) - 0x80]);
        ++count;
    }
    return count == 0 ? 0 : weight / static_cast<double>(count);
}

// Whether the bytes above ASCII make words of their own, as Cyrillic letters do, rather than sit inside words of
// Latin letters, as accented letters do: few touch a Latin letter.
bool makesWordsOfItsOwn(std::string_view sample) {
    constexpr size_t kFewestLetters = 4;
    size_t high = 0;
    size_t touching = 0;
    for (size_t index = 0; index < sample.size(); ++index) {
        if (!isHighByte(sample[index])) continue;
        ++high;
        if ((index > 0 && isLatinLetter(sample[index - 1])) ||
            (index + 1 < sample.size() && isLatinLetter(sample[index + 1])))
            ++touching;
    }
    return high >= kFewestLetters && touching * 10 < high;
}

// The Cyrillic set a Russian text is in: where the detector names one, the one whose reading is most like Russian;
// else IBM866, which the detector does not know, when that reading is plainly Russian.
std::optional<std::string> cyrillicSet(std::string_view sample, const DetectorMatch& best) {
    // Russian prose scores about 0.05; a text in another set read as Cyrillic scores far less.
    constexpr double kPlainlyRussian = 0.035;
    if (!makesWordsOfItsOwn(sample)) return std::nullopt;
    const char* likeliest = nullptr;
    double likeliestScore = 0;
    for (const char* set : kCyrillicSets) {
        const double score = russianScore(sample, set);
        if (score > likeliestScore) {
            likeliest = set;
            likeliestScore = score;
        }
    }
    const bool detectorSaysCyrillic =
        std::find(kCyrillicSets.begin(), kCyrillicSets.end(), best.name) != kCyrillicSets.end();
    if (!likeliest) return std::nullopt;
    if (detectorSaysCyrillic) return std::string(likeliest);
    if (std::string_view(likeliest) == "IBM866" && likeliestScore >= kPlainlyRussian) return std::string(likeliest);
    return std::nullopt;
}

// ISO-2022-JP or ISO-2022-KR for a text of seven-bit bytes whose escapes the detector finds to be one of them.
std::optional<std::string> escapedSet(std::string_view sample) {
    if (sample.find('\x1B') == std::string_view::npos || std::any_of(sample.begin(), sample.end(), isHighByte))
        return std::nullopt;
    const auto matches = detectorMatches(sample);
    if (matches.empty() || !matches[0].name.starts_with("ISO-2022") || matches[0].confidence < kLeastConfidence)
        return std::nullopt;
    return matches[0].name;
}

// The set ICU's detector names for a sample that is not UTF-8. An East Asian set when the detector is sure of it
// (GB18030 on a tie); a single-byte set only when the bytes cannot be GBK or are not in pairs as Chinese is, since
// a few Chinese characters in GBK read as valid Latin-1 and often score higher in it; nothing when the detector
// has no answer.
std::optional<std::string> detectedSet(std::string_view sample) {
    const auto matches = detectorMatches(sample);
    if (matches.empty()) return std::nullopt;
    const DetectorMatch& best = matches[0];
    if (isEastAsianSet(best.name)) {
        const bool sure = best.confidence >= kLeastConfidence && best.confidence > confidenceIn(matches, kDefaultSet);
        if (sure) return best.name;
    }
    const bool maybeGBK = confidenceIn(matches, kDefaultSet) > 0;
    if (maybeGBK && !readsAsSingleBytes(sample)) return std::nullopt;
    if (auto cyrillic = cyrillicSet(sample, best)) return cyrillic;
    for (const auto& match : matches) {
        if (!isEastAsianSet(match.name) && match.confidence >= kLeastSingleByteConfidence) return match.name;
    }
    return std::nullopt;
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
    if (auto escaped = escapedSet(sample)) return *escaped;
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
