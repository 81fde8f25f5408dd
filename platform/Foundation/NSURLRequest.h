#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "NSObject.h"
#include "NSURL.h"

enum class NSURLRequestCachePolicy { UseProtocolCachePolicy = 0, ReloadIgnoringLocalCacheData = 1 };

// Orders header field names without regard to case.
struct HTTPHeaderNameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
using HTTPHeaderFields = std::map<std::string, std::string, HTTPHeaderNameLess>;

// Header names are RFC 7230 tokens; values hold no CR, LF or NUL.
bool isValidHTTPHeaderName(const std::string& name);
bool isValidHTTPHeaderValue(const std::string& value);

class NSMutableURLRequest;

// An HTTP request: address, method, header fields (names compared without case), body, time-out.
class NSURLRequest : public NSObject {
public:
    static std::shared_ptr<NSURLRequest> requestWithURL(
        std::shared_ptr<NSURL> url, NSURLRequestCachePolicy policy = NSURLRequestCachePolicy::UseProtocolCachePolicy,
        double timeoutInterval = 60);

    std::shared_ptr<NSURL> URL() const { return url_; }
    const std::string& HTTPMethod() const { return method_; }
    const std::optional<std::string>& HTTPBody() const { return body_; }
    std::optional<std::string> valueForHTTPHeaderField(const std::string& name) const;
    std::map<std::string, std::string> allHTTPHeaderFields() const;
    NSURLRequestCachePolicy cachePolicy() const { return cachePolicy_; }
    // The longest the transfer may go without a byte, in seconds (its session's own shorter one wins).
    double timeoutInterval() const { return timeoutInterval_; }

    std::shared_ptr<NSURLRequest> copy() const;
    std::shared_ptr<NSMutableURLRequest> mutableCopy() const;

    // "<NSURLRequest> { URL: <masked URL> }": never the body, never header values.
    std::string description() const override;

    NSURLRequest(std::shared_ptr<NSURL> url, NSURLRequestCachePolicy policy, double timeoutInterval);

protected:
    std::shared_ptr<NSURL> url_;
    std::string method_ = "GET";
    std::optional<std::string> body_;
    HTTPHeaderFields headers_;
    NSURLRequestCachePolicy cachePolicy_;
    double timeoutInterval_;
};

class NSMutableURLRequest : public NSURLRequest {
public:
    static std::shared_ptr<NSMutableURLRequest> requestWithURL(
        std::shared_ptr<NSURL> url, NSURLRequestCachePolicy policy = NSURLRequestCachePolicy::UseProtocolCachePolicy,
        double timeoutInterval = 60);

    void setURL(std::shared_ptr<NSURL> url) { url_ = std::move(url); }
    // A method that is not an HTTP token is ignored.
    void setHTTPMethod(std::string method);
    void setHTTPBody(std::optional<std::string> body) { body_ = std::move(body); }
    // Replaces the field's value. An invalid name, or a value holding CR, LF or NUL, is ignored.
    void setValueForHTTPHeaderField(const std::string& value, const std::string& field);
    // Appends to the field's value with ", " (or sets it).
    void addValueForHTTPHeaderField(const std::string& value, const std::string& field);
    void removeValueForHTTPHeaderField(const std::string& field);
    void setTimeoutInterval(double seconds) { timeoutInterval_ = seconds; }
    void setCachePolicy(NSURLRequestCachePolicy policy) { cachePolicy_ = policy; }

    using NSURLRequest::NSURLRequest;
};
