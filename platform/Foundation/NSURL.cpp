/*
 * Parses URL text into scheme, authority, path, query and fragment following the generic URI
 * grammar, checking each part's characters and accepting valid %XX escapes wherever characters are
 * checked. parse() peels the text from the outside in: the scheme up to the first colon, the
 * fragment after '#', the query after '?', an authority after "//", and the path from what
 * remains. Any invalid part makes URLWithString return nullptr. NSURL keeps the raw parts, decodes
 * escapes only when path, user or query values are read, and masks a password and accessToken
 * values in description.
 */
#include "NSURL.h"

#include <arpa/inet.h>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "PercentEncoding.h"

namespace {

constexpr std::string_view kSubDelims = "!$&'()*+,;=";
constexpr int kMaximumPort = 65535;

bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelim(char c) { return kSubDelims.find(c) != std::string_view::npos; }

// True when every character is allowed by `isAllowed` or starts a valid %XX escape.
template <class Predicate>
bool consistsOf(std::string_view text, Predicate isAllowed) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // A '%' needs two hex digits after it, so "%2F" passes while "%2" and "%G1" fail; i
            // then skips past the escape.
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) return false;
            i += 2;
        } else if (!isAllowed(c)) {
            return false;
        }
    }
    return true;
}

bool isPathChar(char c) { return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@'; }

bool isValidScheme(std::string_view scheme) {
    // A scheme starts with a letter and continues with letters, digits, '+', '-' or '.', so
    // "h2c+x" passes and "2x" fails.
    if (scheme.empty() || !isAlpha(scheme.front())) return false;
    for (const char c : scheme) {
        if (!(isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.')) return false;
    }
    return true;
}

bool isValidIPvFuture(std::string_view text) {
    // "v" 1*HEXDIG "." 1*( unreserved / sub-delims / ":" )
    if (text.size() < 4 || (text[0] != 'v' && text[0] != 'V')) return false;
    size_t i = 1;
    while (i < text.size() && isHexDigit(text[i])) ++i;
    // At least one hex digit must follow 'v', then a '.', then at least one more character: "v1.x"
    // passes, while "v.x" and "v1." fail.
    if (i == 1 || i >= text.size() || text[i] != '.' || i + 1 >= text.size()) return false;
    for (++i; i < text.size(); ++i) {
        const char c = text[i];
        if (!(isUnreserved(c) || isSubDelim(c) || c == ':')) return false;
    }
    return true;
}

bool isValidIPv6(std::string_view text) {
    // The length cap matches INET6_ADDRSTRLEN less its terminating null. Because only hex digits,
    // ':' and '.' pass, zone ids written with '%' are rejected before inet_pton checks the form.
    if (text.empty() || text.size() > 45) return false;
    for (const char c : text) {
        if (!(isHexDigit(c) || c == ':' || c == '.')) return false;
    }
    in6_addr address{};
    return inet_pton(AF_INET6, std::string(text).c_str(), &address) == 1;
}

std::optional<int> parsePort(std::string_view digits, bool& valid) {
    valid = true;
    // An empty port, as in "host:", is accepted; it yields no port and valid stays true.
    if (digits.empty()) return std::nullopt;
    long value = 0;
    for (const char c : digits) {
        if (!isDigit(c)) {
            valid = false;
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        // Checked after each digit, so a long run of digits cannot overflow: "65536" fails and
        // "065535" passes.
        if (value > kMaximumPort) {
            valid = false;
            return std::nullopt;
        }
    }
    return static_cast<int>(value);
}

// authority = [ userinfo "@" ] host [ ":" port ]
bool parseAuthority(std::string_view authority, NSURL::Parts& parts) {
    // The first '@' ends the user info; a later '@' stays in the host and fails the host's
    // character check.
    const size_t at = authority.find('@');
    if (at != std::string_view::npos) {
        const std::string_view userInfo = authority.substr(0, at);
        if (!consistsOf(userInfo, [](char c) { return isUnreserved(c) || isSubDelim(c) || c == ':'; })) return false;
        parts.userInfo = std::string(userInfo);
        authority.remove_prefix(at + 1);
    }
    std::string_view portText;
    bool hasPort = false;
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) return false;
        // The text between the brackets, such as "::1" from "[::1]:8080"; only a ':' followed by a
        // port may come after ']'.
        const std::string_view literal = authority.substr(1, close - 1);
        if (!isValidIPv6(literal) && !isValidIPvFuture(literal)) return false;
        parts.host = std::string(literal);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return false;
            hasPort = true;
            portText = rest.substr(1);
        }
    } else {
        // Without brackets the first ':' splits host from port, so "a:b:c" gives the port text
        // "b:c", which fails.
        const size_t colon = authority.find(':');
        const std::string_view host = authority.substr(0, colon);
        if (!consistsOf(host, [](char c) { return isUnreserved(c) || isSubDelim(c); })) return false;
        parts.host = std::string(host);
        if (colon != std::string_view::npos) {
            hasPort = true;
            portText = authority.substr(colon + 1);
        }
    }
    if (hasPort) {
        bool valid = false;
        parts.port = parsePort(portText, valid);
        if (!valid) return false;
    }
    return true;
}

bool isQueryChar(char c) { return isPathChar(c) || c == '/' || c == '?'; }

std::optional<NSURL::Parts> parse(const std::string& text) {
    NSURL::Parts parts;
    parts.string = text;
    std::string_view rest = text;

    // Everything before the first ':' must be a valid scheme, so relative text such as "/a/b" is
    // rejected.
    const size_t colon = rest.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    parts.scheme = std::string(rest.substr(0, colon));
    if (!isValidScheme(parts.scheme)) return std::nullopt;
    rest.remove_prefix(colon + 1);

    // The fragment is split off first, so a '?' inside it stays in the fragment: "x:/p#a?b" has
    // fragment "a?b" and no query.
    const size_t hash = rest.find('#');
    if (hash != std::string_view::npos) {
        const std::string_view fragment = rest.substr(hash + 1);
        if (!consistsOf(fragment, isQueryChar)) return std::nullopt;
        parts.fragment = std::string(fragment);
        rest = rest.substr(0, hash);
    }
    const size_t question = rest.find('?');
    if (question != std::string_view::npos) {
        const std::string_view query = rest.substr(question + 1);
        if (!consistsOf(query, isQueryChar)) return std::nullopt;
        parts.query = std::string(query);
        rest = rest.substr(0, question);
    }
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        parts.hasAuthority = true;
        // authority_ keeps the raw text, user info included, which description uses when it masks
        // the password.
        parts.authority = std::string(rest.substr(0, slash));
        if (!parseAuthority(rest.substr(0, slash), parts)) return std::nullopt;
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    if (!consistsOf(rest, [](char c) { return isPathChar(c) || c == '/'; })) return std::nullopt;
    parts.path = std::string(rest);
    return parts;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Keeps the raw text whenever percentDecodeBytes returns no value.
std::string decodedOrRaw(const std::string& text) { return percentDecodeBytes(text).value_or(text); }

// "a=1&accessToken=secret" -> "a=1&accessToken=***"
std::string maskedQuery(const std::string& query) {
    std::string out;
    size_t start = 0;
    while (true) {
        const size_t end = query.find('&', start);
        const std::string item = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const size_t equals = item.find('=');
        const std::string name = item.substr(0, equals);
        // Names are compared after decoding and ignoring case, so "ACCESSTOKEN=x" and
        // "access%54oken=x" are masked too, with the raw name kept. An item without '=' is copied
        // unchanged.
        if (equals != std::string::npos && equalsIgnoringCase(decodedOrRaw(name), "accessToken")) {
            out += name + "=***";
        } else {
            out += item;
        }
        if (end == std::string::npos) break;
        out += '&';
        start = end + 1;
    }
    return out;
}

}  // namespace

NSURL::NSURL(Parts parts)
    : string_(std::move(parts.string)), scheme_(std::move(parts.scheme)), hasAuthority_(parts.hasAuthority),
      authority_(std::move(parts.authority)), userInfo_(std::move(parts.userInfo)), host_(std::move(parts.host)),
      port_(parts.port), path_(std::move(parts.path)), query_(std::move(parts.query)),
      fragment_(std::move(parts.fragment)) {}

std::shared_ptr<NSURL> NSURL::URLWithString(const std::string& text) {
    auto parts = parse(text);
    if (!parts) return nullptr;
    return std::make_shared<NSURL>(std::move(*parts));
}

std::shared_ptr<NSURL> NSURL::fileURLWithPath(const std::string& path) {
    std::string absolute = path;
    // A relative path is resolved against the current directory, or against "/" when that cannot
    // be read: "a.txt" in /srv gives /srv/a.txt.
    if (absolute.empty() || absolute.front() != '/') {
        std::error_code error;
        std::string current = std::filesystem::current_path(error).string();
        if (error) current = "/";
        if (current.empty() || current.back() != '/') current += '/';
        absolute = current + absolute;
    }
    return URLWithString("file://" + percentEncodeBytes(absolute, kURLPathAllowedCharacters));
}

std::optional<std::string> NSURL::user() const {
    if (!userInfo_) return std::nullopt;
    // Only the decoded part before the first ':' of the user info is returned: "u:pw" gives "u".
    return decodedOrRaw(userInfo_->substr(0, userInfo_->find(':')));
}

std::string NSURL::path() const {
    std::string decoded = decodedOrRaw(path_);
    // A trailing slash is dropped except on the root: "/a/b/" gives "/a/b", and "/" stays "/".
    if (decoded.size() > 1 && decoded.back() == '/') decoded.pop_back();
    return decoded;
}

std::string NSURL::lastPathComponent() const {
    const std::string full = path();
    if (full == "/") return full;
    const size_t slash = full.rfind('/');
    return slash == std::string::npos ? full : full.substr(slash + 1);
}

std::string NSURL::pathExtension() const {
    const std::string last = lastPathComponent();
    const size_t dot = last.rfind('.');
    // No dot, a leading dot or a trailing dot gives "": "x.tar.gz" gives "gz", while ".rc" and
    // "x." give "".
    if (dot == std::string::npos || dot == 0 || dot + 1 == last.size()) return "";
    return last.substr(dot + 1);
}

std::optional<std::string> NSURL::queryItemValue(const std::string& name) const {
    if (!query_) return std::nullopt;
    size_t start = 0;
    // Using <= lets a trailing '&' produce an empty final item; the loop ends once start passes
    // the end.
    while (start <= query_->size()) {
        size_t end = query_->find('&', start);
        if (end == std::string::npos) end = query_->size();
        const std::string item = query_->substr(start, end - start);
        const size_t equals = item.find('=');
        // Decoded names are compared exactly, with case kept, and the first match wins; a name
        // with no '=' gives "" rather than no value.
        if (decodedOrRaw(item.substr(0, equals)) == name) {
            return equals == std::string::npos ? std::string() : decodedOrRaw(item.substr(equals + 1));
        }
        start = end + 1;
    }
    return std::nullopt;
}

bool NSURL::isFileURL() const { return equalsIgnoringCase(scheme_, "file"); }

std::string NSURL::description() const {
    std::string out = scheme_ + ":";
    if (hasAuthority_) {
        out += "//";
        std::string authority = authority_;
        if (userInfo_) {
            const size_t colon = userInfo_->find(':');
            if (colon != std::string::npos) {
                // The user info sits at the start of authority_, so only the password becomes ***
                // and the rest, from '@' on, is kept: "u:pw@h" becomes "u:***@h".
                authority = userInfo_->substr(0, colon) + ":***" + authority.substr(userInfo_->size());
            }
        }
        out += authority;
    }
    // The path is printed raw, still encoded; the fragment is printed unchanged, and only the
    // query goes through masking.
    out += path_;
    if (query_) out += "?" + maskedQuery(*query_);
    if (fragment_) out += "#" + *fragment_;
    return out;
}
