/*
 * Validates and stores the parts of an HTTP request. Header names must be HTTP tokens and values
 * must lack CR, LF and NUL, and the free functions check this before any setter stores anything.
 * Headers live in a map ordered by HTTPHeaderNameLess, so lookup, replacement and removal ignore
 * case. NSURLRequest only reads. NSMutableURLRequest writes, and copies are built by replaying
 * every field through its setters.
 */
#include "NSURLRequest.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

bool isTokenChar(char c) {
    static constexpr std::string_view kTokenSymbols = "!#$%&'*+-.^_`|~";
    return std::isalnum(static_cast<unsigned char>(c)) || kTokenSymbols.find(c) != std::string_view::npos;
}

// An empty string is rejected, so "GET" passes while "GET " and "" fail.
bool isToken(const std::string& text) { return !text.empty() && std::all_of(text.begin(), text.end(), isTokenChar); }

}  // namespace

bool HTTPHeaderNameLess::operator()(const std::string& a, const std::string& b) const {
    // Compares byte by byte after lower-casing, so "Accept" and "ACCEPT" are the same key, and
    // "accept" orders before "Accept-Encoding" because it is a prefix of it.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

bool isValidHTTPHeaderName(const std::string& name) { return isToken(name); }

bool isValidHTTPHeaderValue(const std::string& value) {
    // The explicit length 3 keeps the NUL in the search set; a plain literal would end at it.
    return value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

NSURLRequest::NSURLRequest(std::shared_ptr<NSURL> url, NSURLRequestCachePolicy policy, double timeoutInterval)
    : url_(std::move(url)), cachePolicy_(policy), timeoutInterval_(timeoutInterval) {}

std::shared_ptr<NSURLRequest> NSURLRequest::requestWithURL(std::shared_ptr<NSURL> url, NSURLRequestCachePolicy policy,
                                                           double timeoutInterval) {
    return std::make_shared<NSURLRequest>(std::move(url), policy, timeoutInterval);
}

std::optional<std::string> NSURLRequest::valueForHTTPHeaderField(const std::string& name) const {
    const auto found = headers_.find(name);
    if (found == headers_.end()) return std::nullopt;
    return found->second;
}

std::map<std::string, std::string> NSURLRequest::allHTTPHeaderFields() const {
    // Yields an ordinary case-sensitive map, with each name spelled as it was last set.
    return {headers_.begin(), headers_.end()};
}

std::shared_ptr<NSURLRequest> NSURLRequest::copy() const { return mutableCopy(); }

std::shared_ptr<NSMutableURLRequest> NSURLRequest::mutableCopy() const {
    // Every field goes through the setters; all of them were validated when stored, so none is
    // dropped.
    auto copy = std::make_shared<NSMutableURLRequest>(url_, cachePolicy_, timeoutInterval_);
    copy->setHTTPMethod(method_);
    copy->setHTTPBody(body_);
    for (const auto& [name, value] : headers_) copy->setValueForHTTPHeaderField(value, name);
    return copy;
}

std::string NSURLRequest::description() const {
    return "<NSURLRequest> { URL: " + (url_ ? url_->description() : std::string("(null)")) + " }";
}

std::shared_ptr<NSMutableURLRequest> NSMutableURLRequest::requestWithURL(std::shared_ptr<NSURL> url,
                                                                         NSURLRequestCachePolicy policy,
                                                                         double timeoutInterval) {
    return std::make_shared<NSMutableURLRequest>(std::move(url), policy, timeoutInterval);
}

void NSMutableURLRequest::setHTTPMethod(std::string method) {
    if (isToken(method)) method_ = std::move(method);
}

void NSMutableURLRequest::setValueForHTTPHeaderField(const std::string& value, const std::string& field) {
    if (!isValidHTTPHeaderName(field) || !isValidHTTPHeaderValue(value)) return;
    const auto found = headers_.find(field);
    // Erasing before emplacing lets the new spelling of the name replace the old one: setting
    // "Content-Type" over "content-type" stores the key as "Content-Type". Emplace alone would
    // keep the old entry untouched.
    if (found != headers_.end()) headers_.erase(found);
    headers_.emplace(field, value);
}

void NSMutableURLRequest::addValueForHTTPHeaderField(const std::string& value, const std::string& field) {
    if (!isValidHTTPHeaderName(field) || !isValidHTTPHeaderValue(value)) return;
    auto found = headers_.find(field);
    if (found == headers_.end())
        headers_.emplace(field, value);
    else
        found->second += ", " + value;
}

// Matching ignores case; removing an absent field does nothing.
void NSMutableURLRequest::removeValueForHTTPHeaderField(const std::string& field) { headers_.erase(field); }
