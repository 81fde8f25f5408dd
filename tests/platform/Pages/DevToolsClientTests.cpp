#include <gtest/gtest.h>
#include <string>

#include "Pages/DevToolsClient.h"

namespace devtools_client_tests {

using Json = nlohmann::json;

// The browser's messages as it writes them: a screencast frame's picture is taken out of the text before the rest is
// parsed, and put back; whatever the text, the message is the one the JSON says.
TEST(DevToolsClientTest, AMessageIsWhatItsJSONSaysWhetherOrNotItIsAFrame) {
    const std::string picture(40000, 'A');
    const std::string frameStart = R"({"method":"Page.screencastFrame","params":{"data":")";
    const std::string frameEnd =
        R"(","metadata":{"pageScaleFactor":1.5,"scrollOffsetY":12},"sessionId":3},"sessionId":"S"})";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a frame", frameStart + picture + "/+=" + frameEnd},
        {"a frame with no picture", frameStart + frameEnd},
        {"a frame whose data has an escape", frameStart + R"(ab\"cd\\)" + frameEnd},
        {"a frame with data written apart",
         R"({"method":"Page.screencastFrame","params":{"metadata":{},"data":"QQ=="}})"},
        {"another event", R"({"method":"Page.loadEventFired","params":{"timestamp":2},"sessionId":"S"})"},
        {"an answer", R"({"id":7,"result":{"data":"x"}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DevToolsClient::parseMessage(c.text), Json::parse(c.text));
    }
}

TEST(DevToolsClientTest, ABrokenMessageIsNoObject) {
    for (const std::string text : {R"({"method":"Page.screencastFrame","params":{"data":"AAAA)",
                                   R"({"method":"Page.screencastFrame","params":{"data":"AAAA"})",
                                   R"({"method":"Page.screencastFrame","params":{"data":"AAAA"}},)", "not json"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(DevToolsClient::parseMessage(text).is_object());
    }
}

}  // namespace devtools_client_tests
