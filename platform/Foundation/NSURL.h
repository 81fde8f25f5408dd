#pragma once
#include <memory>
#include <optional>
#include <string>

#include "NSObject.h"

// An address, parsed strictly by RFC 3986. Only absolute references (with a scheme) are accepted.
class NSURL : public NSObject {
public:
    // nullptr unless the text is a valid URI with a scheme: no spaces, no non-ASCII, every '%'
    // followed by two hex digits, a port of digits no larger than 65535.
    static std::shared_ptr<NSURL> URLWithString(const std::string& text);
    // "file://" URL of the path, made absolute against the current directory, percent-encoded.
    static std::shared_ptr<NSURL> fileURLWithPath(const std::string& path);

    std::string absoluteString() const { return string_; }
    // As written (schemes compare case-insensitively).
    std::string scheme() const { return scheme_; }
    // Without the brackets of an IP literal; empty when there is no authority.
    std::string host() const { return host_; }
    std::optional<int> port() const { return port_; }
    std::optional<std::string> user() const;
    // Percent-decoded; a trailing '/' is dropped unless the path is "/" itself.
    std::string path() const;
    // The path as written, still percent-encoded.
    std::string encodedPath() const { return path_; }
    std::string lastPathComponent() const;
    std::string pathExtension() const;
    // Still percent-encoded, as written. Nothing when there is no '?' (or '#').
    std::optional<std::string> query() const { return query_; }
    std::optional<std::string> fragment() const { return fragment_; }
    // Decoded value of the first query item with that name ('+' is not a space).
    std::optional<std::string> queryItemValue(const std::string& name) const;

    bool isFileURL() const;
    bool hasAuthority() const { return hasAuthority_; }

    // absoluteString with the value of any "accessToken" query item (and any password) replaced by ***.
    std::string description() const override;

    bool isEqual(const NSURL& other) const { return string_ == other.string_; }

    struct Parts;
    explicit NSURL(Parts parts);

private:
    std::string string_;
    std::string scheme_;
    bool hasAuthority_ = false;
    std::string authority_;
    std::optional<std::string> userInfo_;
    std::string host_;
    std::optional<int> port_;
    std::string path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

struct NSURL::Parts {
    std::string string;
    std::string scheme;
    bool hasAuthority = false;
    std::string authority;
    std::optional<std::string> userInfo;
    std::string host;
    std::optional<int> port;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};
