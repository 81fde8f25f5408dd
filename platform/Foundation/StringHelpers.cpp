/*
 * Implements the declared string helpers in two ways: trimming, code-point prefixes and display
 * names walk the UTF-8 bytes directly with ICU's U8 macros, while UTF-16 lengths, grapheme work
 * and regex convert to an icu::UnicodeString first. The grapheme functions share one root-locale
 * character break iterator per thread and point it at new text with setText on every call. Regex
 * helpers build their matcher with a step limit. formatC switches only the calling thread to a
 * shared C locale for the length of one call.
 */
#include "StringHelpers.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <locale.h>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "GraphemeCursor.h"

namespace {

// Steps of the match engine before a match gives up (guards against catastrophic backtracking).
constexpr int32_t kRegexTimeLimit = 2000;

// Tab plus every Unicode space separator (Zs); line ends are not included.
bool inWhitespaceSet(UChar32 c) { return c == 0x09 || u_charType(c) == U_SPACE_SEPARATOR; }

bool inWhitespaceAndNewlineSet(UChar32 c) {
    // 0x0A–0x0D covers LF, VT, FF and CR; 0x85 is NEL; line and paragraph separators are added
    // below.
    if ((c >= 0x0A && c <= 0x0D) || c == 0x85) return true;
    int8_t type = u_charType(c);
    return inWhitespaceSet(c) || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

bool isDirectionalFormatting(UChar32 c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C;
}

bool isRightToLeft(UChar32 c) {
    const auto direction = u_charDirection(c);
    return direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC;
}

// The part of `s` left when the characters of the set are taken off both ends, as [first, second).
template <class InSet>
std::pair<size_t, size_t> trimmedRange(std::string_view s, InSet inSet) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    // The U8 macros index with int32_t, so the length is clamped to fit.
    const auto length = static_cast<int32_t>(std::min<size_t>(s.size(), INT32_MAX));
    int32_t begin = 0;
    while (begin < length) {
        int32_t next = begin;
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        // A malformed sequence gives a negative c and ends trimming, so bad bytes at an end are
        // kept as they are.
        if (c < 0 || !inSet(c)) break;
        begin = next;
    }
    int32_t end = length;
    while (end > begin) {
        int32_t previous = end;
        UChar32 c;
        // U8_PREV is bounded by begin, so the backward scan never crosses what the forward scan
        // already trimmed; an all-whitespace string leaves begin == end == length and gives an
        // empty range.
        U8_PREV(bytes, begin, previous, c);
        if (c < 0 || !inSet(c)) break;
        end = previous;
    }
    return {static_cast<size_t>(begin), static_cast<size_t>(end)};
}

template <class InSet>
std::string trim(const std::string& s, InSet inSet) {
    const auto [begin, end] = trimmedRange(s, inSet);
    return s.substr(begin, end - begin);
}

icu::UnicodeString unicode(const std::string& s) { return icu::UnicodeString::fromUTF8(s); }

std::string utf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// A character break iterator per thread, created once (creation is costly).
icu::BreakIterator* graphemeIterator() {
    // The lambda runs once per thread; if creation fails, the null pointer is kept and every later
    // call on that thread takes the fallback paths.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> created(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) created.reset();
        return created;
    }();
    return iterator.get();
}

// UTF-16 offset just past the first n grapheme clusters, and how many clusters were passed.
int32_t graphemeBoundary(const icu::UnicodeString& text, size_t n, size_t& passed) {
    passed = 0;
    icu::BreakIterator* iterator = graphemeIterator();
    // With no iterator, passed stays 0 and the boundary is 0, so graphemeCount gives 0 and
    // substringToGraphemes gives "".
    if (!iterator) return 0;
    iterator->setText(text);
    int32_t boundary = iterator->first();
    while (passed < n) {
        int32_t next = iterator->next();
        if (next == icu::BreakIterator::DONE) break;
        boundary = next;
        ++passed;
    }
    return boundary;
}

std::unique_ptr<icu::RegexMatcher> matcherFor(const std::string& pattern, const icu::UnicodeString& input) {
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to `input` rather than owning it, so each caller keeps its UnicodeString
    // alive for as long as the matcher.
    auto matcher = std::make_unique<icu::RegexMatcher>(unicode(pattern), input, 0, status);
    if (U_FAILURE(status)) return nullptr;
    // If the time limit cannot be set, no matcher is returned.
    matcher->setTimeLimit(kRegexTimeLimit, status);
    return U_SUCCESS(status) ? std::move(matcher) : nullptr;
}

locale_t cLocale() {
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

}  // namespace

std::string trimWhitespace(const std::string& s) { return trim(s, inWhitespaceSet); }

std::string trimWhitespaceAndNewlines(const std::string& s) { return trim(s, inWhitespaceAndNewlineSet); }

std::pair<size_t, size_t> whitespaceAndNewlinesTrimmedRange(std::string_view s) {
    return trimmedRange(s, inWhitespaceAndNewlineSet);
}

size_t utf16Length(const std::string& s) { return static_cast<size_t>(unicode(s).length()); }

size_t graphemeCount(const std::string& s) {
    size_t count = 0;
    // SIZE_MAX makes the walk run to the end of the text, so passed is the full cluster count.
    graphemeBoundary(unicode(s), SIZE_MAX, count);
    return count;
}

std::vector<std::string> splitGraphemes(const std::string& s) {
    std::vector<std::string> result;
    if (s.empty()) return result;
    icu::BreakIterator* iterator = graphemeIterator();
    // Without a break iterator, each byte becomes its own element, so multi-byte UTF-8 is split
    // apart.
    if (!iterator) {
        for (char c : s) result.emplace_back(1, c);
        return result;
    }
    icu::UnicodeString text = unicode(s);
    iterator->setText(text);
    int32_t start = iterator->first();
    // Each pair of consecutive boundaries encloses one cluster.
    for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; start = end, end = iterator->next()) {
        result.push_back(utf8(text.tempSubStringBetween(start, end)));
    }
    return result;
}

std::string substringToGraphemes(const std::string& s, size_t n) {
    icu::UnicodeString text = unicode(s);
    size_t passed = 0;
    return utf8(text.tempSubString(0, graphemeBoundary(text, n, passed)));
}

std::string prefixOfCharacters(std::string_view s, size_t maxCharacters) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    const auto length = static_cast<int32_t>(std::min<size_t>(s.size(), INT32_MAX));
    int32_t cut = 0;
    // A malformed sequence still advances cut and counts as one step.
    for (size_t counted = 0; counted < maxCharacters && cut < length; ++counted) {
        UChar32 c;
        U8_NEXT(bytes, cut, length, c);
    }
    // The whole input was consumed before the limit, so nothing needs cutting.
    if (cut >= length) return std::string(s.substr(0, static_cast<size_t>(length)));
    GraphemeCursor cursor(s);
    const size_t start = cursor.preceding(static_cast<size_t>(cut));
    const bool boundary = cursor.following(start) == static_cast<size_t>(cut);
    // If following(start) lands exactly on cut, cut is kept; otherwise the prefix ends at start,
    // except when start is 0, where cut is kept so a single over-long cluster still yields a
    // code-point prefix.
    return std::string(s.substr(0, boundary || start == 0 ? static_cast<size_t>(cut) : start));
}

std::string utf16Substring(const std::string& s, size_t location, size_t length) {
    icu::UnicodeString text = unicode(s);
    size_t total = static_cast<size_t>(text.length());
    // A location at or past the end gives "", and the count below is clamped to what remains.
    if (location >= total) return "";
    size_t count = std::min(length, total - location);
    return utf8(text.tempSubString(static_cast<int32_t>(location), static_cast<int32_t>(count)));
}

std::u16string toUTF16(const std::string& s) {
    icu::UnicodeString text = unicode(s);
    return std::u16string(text.getBuffer(), static_cast<size_t>(text.length()));
}

std::string fromUTF16(const std::u16string& s) {
    return utf8(icu::UnicodeString(s.data(), static_cast<int32_t>(s.size())));
}

std::vector<RegexMatch> regexMatches(const std::string& pattern, const std::string& s) {
    icu::UnicodeString input = unicode(s);
    auto matcher = matcherFor(pattern, input);
    std::vector<RegexMatch> matches;
    if (!matcher) return matches;
    UErrorCode status = U_ZERO_ERROR;
    // Exceeding the step limit makes find fail with an error status, which ends the loop.
    while (matcher->find(status) && U_SUCCESS(status)) {
        int32_t start = matcher->start(status);
        int32_t end = matcher->end(status);
        if (U_FAILURE(status)) break;
        // start and end are UTF-16 indices into the converted input.
        matches.push_back({static_cast<size_t>(start), static_cast<size_t>(end - start)});
    }
    // An error at any point discards the matches already found instead of returning them.
    if (U_FAILURE(status)) return {};
    return matches;
}

bool regexFullMatch(const std::string& pattern, const std::string& s) {
    icu::UnicodeString input = unicode(s);
    auto matcher = matcherFor(pattern, input);
    if (!matcher) return false;
    UErrorCode status = U_ZERO_ERROR;
    bool matched = matcher->matches(status);
    // A failed status, such as hitting the step limit, gives false even when matched was set.
    return U_SUCCESS(status) && matched;
}

std::string asciiLowercase(std::string s) {
    // Bytes 0x80 and above are never in 'A'..'Z', so UTF-8 sequences pass through unchanged.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string nameForDisplay(const std::string& name) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
    const auto length = static_cast<int32_t>(std::min<size_t>(name.size(), INT32_MAX));
    std::string shown;
    // The extra 6 bytes leave room for the two three-byte isolate marks.
    shown.reserve(name.size() + 6);
    bool rightToLeft = false;
    for (int32_t at = 0; at < length;) {
        const int32_t start = at;
        UChar32 c;
        U8_NEXT(bytes, at, length, c);
        // Each replacement adds three bytes of U+FFFD, and a formatting character never sets
        // rightToLeft.
        if (c >= 0 && isDirectionalFormatting(c)) {
            shown += "\uFFFD";
            continue;
        }
        // Malformed bytes (c < 0) are copied raw and do not set rightToLeft.
        rightToLeft = rightToLeft || (c >= 0 && isRightToLeft(c));
        shown.append(name, static_cast<size_t>(start), static_cast<size_t>(at - start));
    }
    return rightToLeft ? "\u2068" + shown + "\u2069" : shown;
}

std::string replaceOccurrences(const std::string& s, const std::string& target, const std::string& replacement) {
    // An empty target would match at every position, so the input is returned unchanged.
    if (target.empty()) return s;
    std::string out;
    size_t from = 0;
    for (size_t at = s.find(target); at != std::string::npos; at = s.find(target, from)) {
        out.append(s, from, at - from);
        out += replacement;
        // The search resumes after the matched text and never rescans the replacement: "aaa" with
        // target "aa" and replacement "X" gives "Xa".
        from = at + target.size();
    }
    out.append(s, from, std::string::npos);
    return out;
}

std::string formatC(const char* format, ...) {
    if (!format) return "";
    // uselocale changes only this thread's locale; the earlier one is restored before returning.
    locale_t previous = uselocale(cLocale());
    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    // The first vsnprintf consumes its va_list, so measuring works on a copy and formatting uses
    // the original.
    va_copy(copy, arguments);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    // A needed value of zero (empty result) or below (formatting error) gives "".
    if (needed > 0) {
        // One extra byte holds the NUL that vsnprintf writes; the resize that follows drops it.
        out.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(out.data(), out.size(), format, arguments);
        out.resize(static_cast<size_t>(needed));
    }
    va_end(arguments);
    uselocale(previous);
    return out;
}
