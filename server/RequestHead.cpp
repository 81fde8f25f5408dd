/*
 * Parses the head at the start of a connection's bytes. It finds the blank line that ends the
 * head, skips the request line, then reads each "name: value" line for the length, chunked and
 * Expect fields. Field names and the values checked here compare without regard to letter case,
 * and a line with no colon is passed over.
 */
#include "RequestHead.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

bool sameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool mentions(std::string_view text, std::string_view word) {
    for (size_t start = 0; start + word.size() <= text.size(); ++start) {
        if (sameLetters(text.substr(start, word.size()), word)) return true;
    }
    return false;
}

std::optional<size_t> headEnd(std::string_view bytes) {
    const size_t crlf = bytes.find("\r\n\r\n");
    const size_t lf = bytes.find("\n\n");
    // An absent marker stays npos, so min picks the other one; adding 4 or 2 to npos would wrap
    // round to a small offset. For "GET / HTTP/1.1\r\n\r\n" the CRLF pair is at 14, so the end is
    // 18, and "\n\n" is not found.
    const size_t end =
        std::min(crlf == std::string_view::npos ? crlf : crlf + 4, lf == std::string_view::npos ? lf : lf + 2);
    if (end == std::string_view::npos) return std::nullopt;
    return end;
}

void readField(RequestHead& head, std::string_view name, std::string_view value) {
    if (sameLetters(name, "Content-Length")) {
        size_t length = 0;
        // from_chars accepts only plain digits, so "+5", "-1", "12a" and an empty value all fail
        // the check below.
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
        const bool valid = error == std::errc() && end == value.data() + value.size() && !value.empty();
        // A repeated Content-Length with the same value is accepted; a different value marks the
        // length malformed for good.
        if (!valid || (head.contentLength && *head.contentLength != length))
            head.malformedLength = true;
        else
            head.contentLength = length;
    } else if (sameLetters(name, "Transfer-Encoding")) {
        // Stays true once any Transfer-Encoding line mentions "chunked", matched anywhere in the
        // value and in any letter case.
        head.chunked = head.chunked || mentions(value, "chunked");
    } else if (sameLetters(name, "Expect")) {
        // A later Expect line overrides an earlier one.
        head.expectsContinue = sameLetters(value, "100-continue");
    }
}

}  // namespace

std::optional<RequestHead> RequestHead::find(std::string_view bytes) {
    const auto end = headEnd(bytes);
    if (!end) return std::nullopt;
    RequestHead head;
    head.headBytes = *end;
    std::string_view rest = bytes.substr(0, *end);
    // The head always holds a newline, because its end was found by one; with none, npos + 1 would
    // wrap to 0 and nothing would be removed.
    rest.remove_prefix(std::min(rest.size(), rest.find('\n') + 1));  // the request line
    while (!rest.empty()) {
        const size_t lineEnd = rest.find('\n');
        const std::string_view line = rest.substr(0, lineEnd);
        rest.remove_prefix(lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const bool expectedBefore = head.expectsContinue;
        readField(head, trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
        // Records the position only on the line that turns the expectation on. The length runs up
        // to `rest`, which has already moved past the line's newline, so the line end is counted.
        if (head.expectsContinue && !expectedBefore) {
            head.expectFieldStart = static_cast<size_t>(line.data() - bytes.data());
            head.expectFieldBytes = static_cast<size_t>(rest.data() - line.data());
        }
    }
    // A malformed length leaves no length at all, so requestBytes reports 0 rather than a guess.
    if (head.malformedLength) head.contentLength.reset();
    return head;
}

size_t RequestHead::requestBytes() const {
    // A head of 100 bytes with Content-Length 20 gives 120; with no length it gives 100.
    if (chunked || malformedLength) return 0;
    return headBytes + contentLength.value_or(0);
}
