/*
 * Checks RequestHead::find on raw bytes: it returns nothing until the blank line that ends the
 * head has arrived, and otherwise reports the byte count of the whole request and whether Expect:
 * 100-continue was sent.
 */
#include <gtest/gtest.h>
#include <string>

#include "RequestHead.h"

TEST(RequestHeadTest, FindsTheEndOfTheHeadAndTheLengthOfTheRequest) {
    struct Case {
        std::string bytes;
        bool complete;
        size_t requestBytes;
        bool expectsContinue = false;
    };
    const std::string get = "GET /a HTTP/1.1\r\nHost: x\r\n\r\n";
    // Counts are head plus body: the head with content-length: 12 is 18 + 20 + 2 = 40 bytes, plus
    // 12. A body length that is chunked, malformed, negative, given twice or too large still
    // yields a complete head, with 0.
    const Case cases[] = {
        {"GET /a HTTP/1.1\r\nHost: x\r\n", false, 0},
        {"GET /a HTTP/1.1\r\nHost: x\r\n\r", false, 0},
        {get, true, get.size()},
        {get + "GET /b HTTP/1.1\r\n\r\n", true, get.size()},  // the next request is not part of it
        {"GET /a HTTP/1.1\nHost: x\n\n", true, 25},
        {"POST /a HTTP/1.1\r\ncontent-length: 12\r\n\r\n{\"a\":", true, 40 + 12},
        {"POST /a HTTP/1.1\r\nContent-Length:  7 \r\n\r\n", true, 41 + 7},
        {"POST /a HTTP/1.1\r\nContent-Length: 5\r\nExpect: 100-continue\r\n\r\n", true, 61 + 5, true},
        {"POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", true, 0},
        {"POST /a HTTP/1.1\r\nContent-Length: 5x\r\n\r\n", true, 0},
        {"POST /a HTTP/1.1\r\nContent-Length: -5\r\n\r\n", true, 0},
        {"POST /a HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n", true, 0},
        {"POST /a HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const auto head = RequestHead::find(c.bytes);
        ASSERT_EQ(head.has_value(), c.complete);
        if (!head) continue;
        EXPECT_EQ(head->requestBytes(), c.requestBytes);
        EXPECT_EQ(head->expectsContinue, c.expectsContinue);
    }
}
