#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "PercentEncoding.h"

// String operations with Foundation's meaning on UTF-8 std::string (backed by ICU).
// Lengths and ranges are in UTF-16 code units, as NSString counts, unless a name says otherwise.
// Malformed UTF-8 is read as U+FFFD per bad sequence; nothing here throws.

// isValidUTF8(s) (strict: no overlong forms, surrogates or code points above U+10FFFF) is declared in
// PercentEncoding.h and offered here through it.

// whitespaceCharacterSet: Unicode Zs and tab.
std::string trimWhitespace(const std::string& s);
// whitespaceAndNewlineCharacterSet: Unicode Z*, U+000A–U+000D and U+0085.
std::string trimWhitespaceAndNewlines(const std::string& s);
// Where the part trimWhitespaceAndNewlines keeps of `s` begins and ends, as [first, second).
std::pair<size_t, size_t> whitespaceAndNewlinesTrimmedRange(std::string_view s);

size_t utf16Length(const std::string& s);
size_t graphemeCount(const std::string& s);
// The user-perceived characters (grapheme clusters), each as UTF-8.
std::vector<std::string> splitGraphemes(const std::string& s);
// The first n user-perceived characters (grapheme clusters).
std::string substringToGraphemes(const std::string& s, size_t n);
// The longest start of `s` of at most maxCharacters code points that ends between two user-perceived characters
// (or between two code points, when one character alone is longer); only that start is read.
std::string prefixOfCharacters(std::string_view s, size_t maxCharacters);
// The UTF-16 range, clamped to the string. A cut through a surrogate pair becomes U+FFFD.
std::string utf16Substring(const std::string& s, size_t location, size_t length);

std::u16string toUTF16(const std::string& s);
std::string fromUTF16(const std::u16string& s);

struct RegexMatch {
    size_t location;  // UTF-16 units
    size_t length;
    bool operator==(const RegexMatch&) const = default;
};
// Every non-overlapping match of an ICU pattern; an invalid pattern (or one that runs too long) gives none.
std::vector<RegexMatch> regexMatches(const std::string& pattern, const std::string& s);
// True when the whole string matches (the MATCHES operator of predicates).
bool regexFullMatch(const std::string& pattern, const std::string& s);

// A-Z to a-z; every other byte (UTF-8 included) unchanged.
std::string asciiLowercase(std::string s);

// Every occurrence of target (non-empty) replaced, left to right.
std::string replaceOccurrences(const std::string& s, const std::string& target, const std::string& replacement);

// A name (a file's, say) as a label shows it, with its direction controls isolated: every directional formatting
// character in it (embeddings, overrides and isolates U+202A–U+202E and U+2066–U+2069, the marks U+200E, U+200F
// and U+061C) shows as U+FFFD instead of reordering what follows, so the name reads in its stored order and its
// real end is where it shows ("报告\u202Efdp.exe" shows as "报告\uFFFDfdp.exe", not as "报告exe.pdf"); a name
// with right-to-left letters is set apart (U+2068 … U+2069) from the text beside it. Malformed UTF-8 is kept as
// it is.
std::string nameForDisplay(const std::string& name);

// printf formatting in the C locale, whatever the process locale is.
std::string formatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
