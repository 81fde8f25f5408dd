#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

#include "Foundation/NSURL.h"
#include "Foundation/NSURLRequest.h"
#include "Foundation/NSURLResponse.h"
#include "Foundation/PercentEncoding.h"
#include "Foundation/TransportPolicy.h"

namespace {

// Test names stay on one line: bytes outside printable ASCII are shown as \xNN.
void printEscaped(const std::string& text, std::ostream* os) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    if (text.empty()) *os << "(empty)";
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte > 0x20 && byte < 0x7F)
            *os << ch;
        else
            *os << "\\x" << kHex[byte >> 4] << kHex[byte & 0xF];
    }
}

struct ValidURLCase {
    std::string text;
    std::string scheme;
    std::string host;
    std::optional<int> port;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

void PrintTo(const ValidURLCase& c, std::ostream* os) { *os << c.text; }

class ValidURLTest : public ::testing::TestWithParam<ValidURLCase> {};

TEST_P(ValidURLTest, ParsesIntoItsComponents) {
    const auto& expected = GetParam();
    const auto url = NSURL::URLWithString(expected.text);
    ASSERT_NE(url, nullptr) << expected.text;
    EXPECT_EQ(url->absoluteString(), expected.text);
    EXPECT_EQ(url->scheme(), expected.scheme);
    EXPECT_EQ(url->host(), expected.host);
    EXPECT_EQ(url->port(), expected.port);
    EXPECT_EQ(url->path(), expected.path);
    EXPECT_EQ(url->query(), expected.query);
    EXPECT_EQ(url->fragment(), expected.fragment);
}

INSTANTIATE_TEST_SUITE_P(
    URL, ValidURLTest,
    ::testing::Values(
        ValidURLCase{"https://example.com", "https", "example.com", std::nullopt, "", std::nullopt, std::nullopt},
        ValidURLCase{"https://example.com:8443/a/b/?x=1&y=%E4%B8%AD#top", "https", "example.com", 8443, "/a/b",
                     "x=1&y=%E4%B8%AD", "top"},
        ValidURLCase{"http://127.0.0.1:0/api/", "http", "127.0.0.1", 0, "/api", std::nullopt, std::nullopt},
        ValidURLCase{"http://[::1]:65535/p", "http", "::1", 65535, "/p", std::nullopt, std::nullopt},
        ValidURLCase{"https://user:pw@example.com/", "https", "example.com", std::nullopt, "/", std::nullopt,
                     std::nullopt},
        ValidURLCase{"https://example.com/%E4%B8%AD%20x", "https", "example.com", std::nullopt, "/\xE4\xB8\xAD x",
                     std::nullopt, std::nullopt},
        ValidURLCase{"https://example.com:/?", "https", "example.com", std::nullopt, "/", "", std::nullopt},
        ValidURLCase{"mailto:someone@example.com", "mailto", "", std::nullopt, "someone@example.com", std::nullopt,
                     std::nullopt},
        ValidURLCase{"weixin://app/pay/?a=b/c?d", "weixin", "app", std::nullopt, "/pay", "a=b/c?d", std::nullopt}));

struct InvalidURLText {
    InvalidURLText(const char* text) : text(text) {}
    std::string text;
};

void PrintTo(const InvalidURLText& c, std::ostream* os) { printEscaped(c.text, os); }

class InvalidURLTest : public ::testing::TestWithParam<InvalidURLText> {};

TEST_P(InvalidURLTest, GivesNil) { EXPECT_EQ(NSURL::URLWithString(GetParam().text), nullptr) << GetParam().text; }

INSTANTIATE_TEST_SUITE_P(URL, InvalidURLTest,
                         ::testing::Values("", "example.com/path", "/relative/path", "//example.com/x",
                                           "1http://example.com", "https://exa mple.com/", "https://example.com/a b",
                                           " https://example.com", "https://example.com/\xE4\xB8\xAD\xE6\x96\x87",
                                           "https://\xE4\xB8\xAD.com/", "https://example.com/%G1",
                                           "https://example.com/%4", "https://example.com/?q=%",
                                           "https://example.com:65536/", "https://example.com:99999999999999999999/",
                                           "https://example.com:-1/", "https://example.com:80a/", "https://[::1/",
                                           "https://[zz::1]/", "https://example.com/#a#b", "http://a@b@c/",
                                           "https://example.com/a\\b", "https://exa<mple.com/",
                                           "https://example.com/\"q\""));

TEST(URL, FileURLEncodesThePathAndGivesItBack) {
    const auto url = NSURL::fileURLWithPath("/tmp/a b/\xE4\xB8\xAD#1.txt");
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(url->absoluteString(), "file:///tmp/a%20b/%E4%B8%AD%231.txt");
    EXPECT_EQ(url->path(), "/tmp/a b/\xE4\xB8\xAD#1.txt");
    EXPECT_EQ(url->lastPathComponent(), "\xE4\xB8\xAD#1.txt");
    EXPECT_EQ(url->pathExtension(), "txt");
    EXPECT_TRUE(url->isFileURL());
    EXPECT_FALSE(NSURL::URLWithString("https://example.com/")->isFileURL());
}

TEST(URL, DescriptionMasksTheAccessTokenAndPassword) {
    const auto url = NSURL::URLWithString("https://u:secret@api.example.com/x?a=1&accessToken=tok%2B1&b=2#f");
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(url->description(), "https://u:***@api.example.com/x?a=1&accessToken=***&b=2#f");
    EXPECT_EQ(url->absoluteString(), "https://u:secret@api.example.com/x?a=1&accessToken=tok%2B1&b=2#f");
    EXPECT_EQ(url->queryItemValue("accessToken"), "tok+1");

    const auto plain = NSURL::URLWithString("http://127.0.0.1:8080/list?page=1");
    EXPECT_EQ(plain->description(), "http://127.0.0.1:8080/list?page=1");
}

struct EncodingCase {
    std::string text;
    std::optional<std::string> encoded;
};

void PrintTo(const EncodingCase& c, std::ostream* os) { printEscaped(c.text, os); }

class PercentEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(PercentEncodingTest, EncodesAllButUnreservedCharacters) {
    const auto& c = GetParam();
    EXPECT_EQ(stringByAddingPercentEncodingWithAllowedCharacters(c.text, kURLUnreservedCharacters), c.encoded);
    if (c.encoded) {
        EXPECT_EQ(stringByRemovingPercentEncoding(*c.encoded), c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(URL, PercentEncodingTest,
                         ::testing::Values(EncodingCase{"a b", "a%20b"}, EncodingCase{"\xE4\xB8\xAD", "%E4%B8%AD"},
                                           EncodingCase{"&=+?/#", "%26%3D%2B%3F%2F%23"}, EncodingCase{"100%", "100%25"},
                                           EncodingCase{"AZaz09-._~", "AZaz09-._~"}, EncodingCase{"", ""},
                                           EncodingCase{"\xF0\x9F\x98\x80", "%F0%9F%98%80"},
                                           EncodingCase{"\xFF", std::nullopt},          // not UTF-8
                                           EncodingCase{"\xC0\xAF", std::nullopt},      // overlong '/'
                                           EncodingCase{"\xED\xA0\x80", std::nullopt},  // surrogate
                                           EncodingCase{"\xE4\xB8", std::nullopt}));    // truncated

TEST(URL, RemovingPercentEncodingRejectsBadEscapesAndBytes) {
    EXPECT_EQ(stringByRemovingPercentEncoding("%e4%b8%ad+"), "\xE4\xB8\xAD+");
    EXPECT_EQ(stringByRemovingPercentEncoding("%zz"), std::nullopt);
    EXPECT_EQ(stringByRemovingPercentEncoding("a%4"), std::nullopt);
    EXPECT_EQ(stringByRemovingPercentEncoding("%"), std::nullopt);
    EXPECT_EQ(stringByRemovingPercentEncoding("%FF"), std::nullopt);
}

struct PolicyCase {
    std::string url;
    std::optional<int64_t> refusal;
};

void PrintTo(const PolicyCase& c, std::ostream* os) { *os << c.url; }

class TransportPolicyTest : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(TransportPolicyTest, AllowsHTTPSAndLoopbackHTTPOnly) {
    const auto url = NSURL::URLWithString(GetParam().url);
    ASSERT_NE(url, nullptr);
    const auto refusal = TransportPolicy::refusalFor(url.get());
    if (!GetParam().refusal) {
        EXPECT_FALSE(refusal) << GetParam().url;
    } else {
        ASSERT_TRUE(refusal) << GetParam().url;
        EXPECT_EQ(refusal->domain, NSURLErrorDomain);
        EXPECT_EQ(refusal->code, *GetParam().refusal) << GetParam().url;
    }
}

INSTANTIATE_TEST_SUITE_P(
    URL, TransportPolicyTest,
    ::testing::Values(
        PolicyCase{"https://example.com/", std::nullopt}, PolicyCase{"HTTPS://example.com/", std::nullopt},
        PolicyCase{"http://127.0.0.1:8080/", std::nullopt}, PolicyCase{"http://127.255.10.9/", std::nullopt},
        PolicyCase{"http://localhost/", std::nullopt}, PolicyCase{"http://LocalHost:3000/", std::nullopt},
        PolicyCase{"http://[::1]:80/", std::nullopt}, PolicyCase{"http://[::ffff:127.0.0.1]/", std::nullopt},
        PolicyCase{"http://example.invalid/", NSURLErrorAppTransportSecurityRequiresSecureConnection},
        PolicyCase{"http://127.0.0.1.example.invalid/", NSURLErrorAppTransportSecurityRequiresSecureConnection},
        PolicyCase{"http://localhost.example.invalid/", NSURLErrorAppTransportSecurityRequiresSecureConnection},
        PolicyCase{"http://128.0.0.1/", NSURLErrorAppTransportSecurityRequiresSecureConnection},
        PolicyCase{"http://10.0.0.1/", NSURLErrorAppTransportSecurityRequiresSecureConnection},
        PolicyCase{"http://[::2]/", NSURLErrorAppTransportSecurityRequiresSecureConnection},
        PolicyCase{"ftp://127.0.0.1/", NSURLErrorUnsupportedURL},
        PolicyCase{"file:///etc/passwd", NSURLErrorUnsupportedURL}, PolicyCase{"https:///nohost", NSURLErrorBadURL}));

TEST(URLRequest, DefaultsAndCaseInsensitiveHeaders) {
    const auto request = NSMutableURLRequest::requestWithURL(NSURL::URLWithString("https://example.com/"));
    EXPECT_EQ(request->HTTPMethod(), "GET");
    EXPECT_EQ(request->HTTPBody(), std::nullopt);
    EXPECT_EQ(request->timeoutInterval(), 60);
    EXPECT_EQ(request->cachePolicy(), NSURLRequestCachePolicy::UseProtocolCachePolicy);

    request->setValueForHTTPHeaderField("text/plain", "Content-Type");
    request->setValueForHTTPHeaderField("application/json", "content-type");
    request->setValueForHTTPHeaderField("evil\r\nX-Injected: 1", "X-Note");
    request->setValueForHTTPHeaderField("v", "Bad Name");
    EXPECT_EQ(request->valueForHTTPHeaderField("CONTENT-TYPE"), "application/json");
    EXPECT_EQ(request->allHTTPHeaderFields().size(), 1u);
    EXPECT_EQ(request->valueForHTTPHeaderField("X-Note"), std::nullopt);

    const auto copy = request->mutableCopy();
    copy->setHTTPMethod("POST");
    EXPECT_EQ(request->HTTPMethod(), "GET");
    EXPECT_EQ(copy->valueForHTTPHeaderField("content-type"), "application/json");
}

TEST(URLRequest, DescriptionShowsOnlyTheMaskedURL) {
    const auto request =
        NSMutableURLRequest::requestWithURL(NSURL::URLWithString("https://api.example.com/u?accessToken=T0KEN"));
    request->setHTTPMethod("POST");
    request->setHTTPBody("password=hunter2");
    request->setValueForHTTPHeaderField("Bearer T0KEN", "Authorization");
    request->setValueForHTTPHeaderField("sid=C00KIE", "Cookie");
    EXPECT_EQ(request->description(), "<NSURLRequest> { URL: https://api.example.com/u?accessToken=*** }");
}

TEST(URLResponse, HTTPResponseReadsItsHeadersAndMasksSecretsInDescription) {
    const auto response = NSHTTPURLResponse::responseWithURL(
        NSURL::URLWithString("https://example.com/files/report.pdf?accessToken=T0KEN"), 404,
        {{"Content-Type", "Text/HTML; charset=UTF-8"},
         {"Content-Length", "42"},
         {"Set-Cookie", "sid=C00KIE"},
         {"Authorization", "Bearer T0KEN"},
         {"X-Request-Id", "abc"}});
    EXPECT_EQ(response->statusCode(), 404);
    EXPECT_EQ(response->MIMEType(), "text/html");
    EXPECT_EQ(response->textEncodingName(), "utf-8");
    EXPECT_EQ(response->expectedContentLength(), 42);
    EXPECT_EQ(response->valueForHTTPHeaderField("x-request-id"), "abc");
    EXPECT_EQ(response->suggestedFilename(), "report.pdf");

    const std::string description = response->description();
    EXPECT_NE(description.find("Status Code: 404"), std::string::npos);
    EXPECT_NE(description.find("X-Request-Id = abc"), std::string::npos);
    EXPECT_NE(description.find("Set-Cookie = ***"), std::string::npos);
    for (const char* secret : {"C00KIE", "T0KEN"}) EXPECT_EQ(description.find(secret), std::string::npos) << secret;
}

TEST(URLResponse, SuggestedFilenameIsOneComponent) {
    const auto url = NSURL::URLWithString("https://example.com/download");
    const auto disposition = NSHTTPURLResponse::responseWithURL(
        url, 200, {{"Content-Disposition", "attachment; filename=\"../../etc/passwd\""}});
    EXPECT_EQ(disposition->suggestedFilename(), "passwd");
    const auto dots =
        NSHTTPURLResponse::responseWithURL(url, 200, {{"Content-Disposition", "attachment; filename=\"..\""}});
    EXPECT_EQ(dots->suggestedFilename(), "download");
    const auto root = NSHTTPURLResponse::responseWithURL(NSURL::URLWithString("https://example.com/"), 200, {});
    EXPECT_EQ(root->suggestedFilename(), "Unknown");
}

}  // namespace
