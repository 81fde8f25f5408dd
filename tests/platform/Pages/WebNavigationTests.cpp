/*
 * Turns the browser's paused request into the app's WebNavigate message with
 * WebNavigation::messageFor and checks the address, method, form flag, content type and payload it
 * carries. A POST carries its body only when the whole body is at hand and within
 * PageMessage::kMaximumFormBytes; otherwise there is no message at all. A method other than GET or
 * POST goes out as a GET without a body. Addresses and content types too long for their bounds are
 * cut back to the start of a UTF-8 character.
 */
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/PropertyList.h"
#include "Pages/WebNavigation.h"

namespace {

using Json = nlohmann::json;

// Builds one postDataEntries element with its bytes base64-encoded; a case that puts
// Json::object() in its place stands for an entry without bytes.
Json entry(const std::string& bytes) { return {{"bytes", Base64::encode(bytes)}}; }

// The browser's request of the page's next document, as Fetch.requestPaused gives it, becomes the app's message:
// a form that posts carries its body only when it has all of it, within the bound.
TEST(WebNavigation, APostCarriesItsWholeBodyAndTypeOrIsNotSent) {
    // One byte under the form bound k. "at the bound" joins "t=" with bound.substr(1): 2 + (k − 2)
    // = k bytes, accepted. "past the bound" joins "t=" with the whole of bound: 2 + (k − 1) = k +
    // 1 bytes, refused.
    const std::string bound(PageMessage::kMaximumFormBytes - 1, 'x');
    const Json urlencoded = {{"content-type", "application/x-www-form-urlencoded"}};
    struct Case {
        std::string name;
        Json request;
        bool form;
        // A case that expects no message sets nullopt here; the other fields of that case are then
        // never checked.
        std::optional<std::string> body;  // nothing: not sent
        std::string method = "POST";
        std::string contentType = "application/x-www-form-urlencoded";
    };
    // The bytes \x01\xff in the first case show the body is carried as raw bytes. Header names are
    // matched without regard to case: "content-type", "Content-Type" and, in the next test,
    // "CONTENT-TYPE" all count.
    const std::vector<Case> cases = {
        {"entries joined",
         {{"url", "http://127.0.0.1/p"},
          {"method", "POST"},
          {"hasPostData", true},
          {"headers", urlencoded},
          {"postDataEntries", Json::array({entry("a=1&"), entry("b=\x01\xff")})}},
         false,
         std::string("a=1&b=\x01\xff")},
        {"at the bound",
         {{"url", "http://127.0.0.1/p"},
          {"method", "POST"},
          {"hasPostData", true},
          {"headers", urlencoded},
          {"postDataEntries", Json::array({entry("t="), entry(bound.substr(1))})}},
         true,
         "t=" + bound.substr(1)},
        {"past the bound",
         {{"url", "http://127.0.0.1/p"},
          {"method", "POST"},
          {"hasPostData", true},
          {"postDataEntries", Json::array({entry("t="), entry(bound)})}},
         true,
         std::nullopt},
        {"a file's entry without bytes",
         {{"url", "http://127.0.0.1/p"},
          {"method", "POST"},
          {"hasPostData", true},
          {"postDataEntries", Json::array({entry("--b\r\n"), Json::object()})}},
         true,
         std::nullopt},
        {"the text form without entries",
         {{"url", "http://127.0.0.1/p"},
          {"method", "POST"},
          {"hasPostData", true},
          {"headers", urlencoded},
          {"postData", "q=1"}},
         true,
         "q=1"},
        {"a body the browser left out",
         {{"url", "http://127.0.0.1/p"}, {"method", "POST"}, {"hasPostData", true}},
         true,
         std::nullopt},
        {"a post without a body, its type as the browser spells it",
         {{"url", "http://127.0.0.1/p"}, {"method", "POST"}, {"headers", {{"Content-Type", "text/plain"}}}},
         true,
         "",
         "POST",
         "text/plain"},
        {"a link", {{"url", "http://127.0.0.1/p?q=1"}, {"method", "GET"}}, false, "", "GET", ""},
        {"a form that gets", {{"url", "http://127.0.0.1/p?q=1"}, {"method", "GET"}}, true, "", "GET", ""},
        {"another method goes as a GET, without a body",
         {{"url", "http://127.0.0.1/p"}, {"method", "PUT"}, {"hasPostData", true}, {"postData", "x"}},
         false,
         "",
         "GET",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto message = WebNavigation::messageFor(c.request, c.form);
        // A message must exist exactly when a body is expected, so a refused case fails here if
        // any message comes back.
        ASSERT_EQ(message.has_value(), c.body.has_value());
        if (!message) continue;
        EXPECT_EQ(message->kind, PageMessageKind::WebNavigate);
        EXPECT_EQ(message->header["address"], c.request["url"]);
        EXPECT_EQ(message->header["method"], c.method);
        // A POST is always marked as a form, even when the caller passed false, as in "entries
        // joined". A GET is a form only when the caller says so.
        EXPECT_EQ(message->header["form"], c.form || c.method == "POST");
        // value() with a default makes an absent contentType key compare as "", which is what the
        // GET cases expect.
        EXPECT_EQ(message->header.value("contentType", ""), c.contentType);
        // For a GET the payload must be empty, even when the request had post data, as in the PUT
        // case.
        EXPECT_EQ(message->payload, *c.body);
    }
}

// Fills the address with 页 (three UTF-8 bytes) and the type with é (two bytes) until each is past
// its bound, so cutting at the exact byte bound would split a character.
TEST(WebNavigation, TheAddressAndTheTypeAreCutAtACharactersStart) {
    std::string address = "http://127.0.0.1/";
    while (address.size() <= WebNavigation::kMaximumAddressBytes) address += "页";
    std::string type = "text/plain; x=";
    while (type.size() <= WebNavigation::kMaximumContentTypeBytes) type += "é";
    auto message =
        WebNavigation::messageFor({{"url", address}, {"method", "POST"}, {"headers", {{"CONTENT-TYPE", type}}}}, true);
    ASSERT_TRUE(message);
    const std::string cutAddress = message->header["address"].get<std::string>();
    const std::string cutType = message->header["contentType"].get<std::string>();
    EXPECT_LE(cutAddress.size(), WebNavigation::kMaximumAddressBytes);
    // More than the bound minus three bytes: the cut backs off by less than one three-byte
    // character, that is, only to the start of the character the bound falls in.
    EXPECT_GT(cutAddress.size(), WebNavigation::kMaximumAddressBytes - 3);
    // rfind with position 0 returns 0 only when the cut text is a prefix of the original, so bytes
    // are only dropped from the end.
    EXPECT_EQ(address.rfind(cutAddress, 0), 0u);
    EXPECT_LE(cutType.size(), WebNavigation::kMaximumContentTypeBytes);
    EXPECT_EQ(type.rfind(cutType, 0), 0u);
    // nlohmann::json's dump throws on invalid UTF-8 by default, so a split character would fail
    // here.
    EXPECT_NO_THROW(message->header.dump()) << "whole characters only";
}

}  // namespace
