/*
 * Builds transfer responses and derives a file name, MIME type, length and text encoding from
 * header text. NSHTTPURLResponse keeps its header fields in a case-insensitive map. Its
 * constructor parses Content-Type and Content-Length into the base-class fields, leaving "" and -1
 * when they are absent or unparsable. suggestedFilename tries the Content-Disposition filename
 * first and falls back to the base class's URL-based name, and both pass through singleComponent.
 * description prints every header but masks the values of credential-bearing ones.
 */
#include "NSURLResponse.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "StringHelpers.h"

namespace {

std::string trimmedSpacesAndTabs(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string unquoted(std::string text) {
    // Only a matching pair of outer quotes is removed; anything escaped inside is kept as written.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return text;
}

// The value of `name=` among the ';'-separated parameters of a header value.
std::optional<std::string> headerParameter(const std::string& headerValue, const std::string& name) {
    // Text before the first ';' is the main value and is never searched. For "text/html;
    // Charset=\"UTF-8\"" with name "charset", the one item is "Charset=\"UTF-8\"", its lower-cased
    // key matches, and "UTF-8" is returned. The name is compared exactly as given, so callers pass
    // lower case, and "filename*" does not match "filename".
    size_t start = headerValue.find(';');
    while (start != std::string::npos) {
        const size_t end = headerValue.find(';', start + 1);
        const std::string item =
            trimmedSpacesAndTabs(headerValue.substr(start + 1, end == std::string::npos ? end : end - start - 1));
        const size_t equals = item.find('=');
        if (equals != std::string::npos && asciiLowercase(trimmedSpacesAndTabs(item.substr(0, equals))) == name) {
            return unquoted(trimmedSpacesAndTabs(item.substr(equals + 1)));
        }
        start = end;
    }
    return std::nullopt;
}

// Reduces a suggested name to one usable path component.
std::optional<std::string> singleComponent(std::string name) {
    // "../docs/report.pdf" becomes "report.pdf" and "a\\b" becomes "b". A name ending in a slash
    // becomes empty and is rejected, as are "." and "..".
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    name.erase(std::remove(name.begin(), name.end(), '\0'), name.end());
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return name;
}

bool isMaskedHeader(const std::string& name) {
    const std::string lower = asciiLowercase(name);
    return lower == "set-cookie" || lower == "cookie" || lower == "authorization" || lower == "proxy-authorization";
}

}  // namespace

NSURLResponse::NSURLResponse(std::shared_ptr<NSURL> url, std::string MIMEType, int64_t expectedContentLength,
                             std::optional<std::string> textEncodingName)
    : url_(std::move(url)), mimeType_(std::move(MIMEType)), expectedContentLength_(expectedContentLength),
      textEncodingName_(std::move(textEncodingName)) {}

std::shared_ptr<NSURLResponse> NSURLResponse::responseWithURL(std::shared_ptr<NSURL> url, std::string MIMEType,
                                                              int64_t expectedContentLength,
                                                              std::optional<std::string> textEncodingName) {
    return std::make_shared<NSURLResponse>(std::move(url), std::move(MIMEType), expectedContentLength,
                                           std::move(textEncodingName));
}

std::string NSURLResponse::suggestedFilename() const {
    if (url_) {
        if (auto name = singleComponent(url_->lastPathComponent())) return *name;
    }
    return "Unknown";
}

NSHTTPURLResponse::NSHTTPURLResponse(std::shared_ptr<NSURL> url, int64_t statusCode, HTTPHeaderFields headerFields)
    : NSURLResponse(std::move(url), "", -1, std::nullopt), statusCode_(statusCode), headers_(std::move(headerFields)) {
    // The lookup here is NSHTTPURLResponse's own, and headers_ is already built because members
    // are initialized before the body runs. "Text/HTML ; charset=x" gives the MIME type
    // "text/html"; without a ';' the whole trimmed value is used.
    if (auto type = valueForHTTPHeaderField("Content-Type")) {
        mimeType_ = asciiLowercase(trimmedSpacesAndTabs(type->substr(0, type->find(';'))));
        if (auto charset = headerParameter(*type, "charset")) textEncodingName_ = asciiLowercase(*charset);
    }
    if (auto length = valueForHTTPHeaderField("Content-Length")) {
        const std::string digits = trimmedSpacesAndTabs(*length);
        int64_t value = -1;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // " 1234 " gives 1234; "12kB", "-5", "+5" and values beyond int64_t leave -1.
        if (error == std::errc() && end == digits.data() + digits.size() && value >= 0) expectedContentLength_ = value;
    }
}

std::shared_ptr<NSHTTPURLResponse> NSHTTPURLResponse::responseWithURL(std::shared_ptr<NSURL> url, int64_t statusCode,
                                                                      std::map<std::string, std::string> headerFields) {
    // Names that differ only in case collapse to one entry. The range insert keeps the first one
    // in the source map's case-sensitive order, so "Content-Type" wins over "content-type".
    return std::make_shared<NSHTTPURLResponse>(std::move(url), statusCode,
                                               HTTPHeaderFields(headerFields.begin(), headerFields.end()));
}

std::optional<std::string> NSHTTPURLResponse::valueForHTTPHeaderField(const std::string& name) const {
    const auto found = headers_.find(name);
    if (found == headers_.end()) return std::nullopt;
    return found->second;
}

std::string NSHTTPURLResponse::suggestedFilename() const {
    if (auto disposition = valueForHTTPHeaderField("Content-Disposition")) {
        if (auto name = headerParameter(*disposition, "filename")) {
            // A filename that singleComponent rejects, such as "..", falls through to the
            // URL-based name.
            if (auto component = singleComponent(*name)) return *component;
        }
    }
    return NSURLResponse::suggestedFilename();
}

std::string NSHTTPURLResponse::description() const {
    std::string out = "<NSHTTPURLResponse> { URL: " + (url_ ? url_->description() : std::string("(null)")) +
                      " } { Status Code: " + std::to_string(statusCode_) + ", Headers {\n";
    // Headers print in case-insensitive name order.
    for (const auto& [name, value] : headers_) {
        out += "    " + name + " = " + (isMaskedHeader(name) ? std::string("***") : value) + ";\n";
    }
    out += "} }";
    return out;
}
