#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "NSObject.h"
#include "NSURL.h"
#include "NSURLRequest.h"

// What a transfer learned about its answer.
class NSURLResponse : public NSObject {
public:
    static std::shared_ptr<NSURLResponse> responseWithURL(std::shared_ptr<NSURL> url, std::string MIMEType,
                                                          int64_t expectedContentLength,
                                                          std::optional<std::string> textEncodingName);

    std::shared_ptr<NSURL> URL() const { return url_; }
    // Lower-case, without parameters; empty when unknown.
    const std::string& MIMEType() const { return mimeType_; }
    // -1 when unknown.
    int64_t expectedContentLength() const { return expectedContentLength_; }
    const std::optional<std::string>& textEncodingName() const { return textEncodingName_; }
    // The file name the answer suggests: its Content-Disposition name, else the last path
    // component of the URL, else "Unknown". Always a single path component.
    virtual std::string suggestedFilename() const;

    NSURLResponse(std::shared_ptr<NSURL> url, std::string MIMEType, int64_t expectedContentLength,
                  std::optional<std::string> textEncodingName);

protected:
    std::shared_ptr<NSURL> url_;
    std::string mimeType_;
    int64_t expectedContentLength_;
    std::optional<std::string> textEncodingName_;
};

class NSHTTPURLResponse : public NSURLResponse {
public:
    // MIME type, length and encoding are read from the header fields.
    static std::shared_ptr<NSHTTPURLResponse> responseWithURL(std::shared_ptr<NSURL> url, int64_t statusCode,
                                                              std::map<std::string, std::string> headerFields);

    int64_t statusCode() const { return statusCode_; }
    std::map<std::string, std::string> allHeaderFields() const { return {headers_.begin(), headers_.end()}; }
    // Header names compared without case.
    std::optional<std::string> valueForHTTPHeaderField(const std::string& name) const;
    std::string suggestedFilename() const override;

    // Status and header fields; the values of Set-Cookie, Cookie and Authorization are replaced by ***.
    std::string description() const override;

    NSHTTPURLResponse(std::shared_ptr<NSURL> url, int64_t statusCode, HTTPHeaderFields headerFields);

private:
    int64_t statusCode_;
    HTTPHeaderFields headers_;
};
