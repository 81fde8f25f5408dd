#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "Foundation/NSURLSession.h"
#include "PictureFactory.h"
#include "UIKit/PictureSession.h"
#include "UIKit/UIWebView.h"
#include "UIKit/WebPagePictures.h"
#include "UIKit/WebPageView.h"
#include "lookup/SlowLookup.h"
#include "support/AppTestCase.h"
#include "support/LargestAllocation.h"

namespace {

// This process's TCP connections to `port` on this machine (sockets still open: a closed one waiting out its
// last packets has no socket any more).
size_t connectionsTo(int port) {
    size_t count = 0;
    for (const char* table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
        std::ifstream lines(table);
        std::string line;
        std::getline(lines, line);  // the heading
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, user, timeouts, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> user >> timeouts >> inode;
            const auto colon = remote.rfind(':');
            if (colon == std::string::npos || inode == "0") continue;
            if (std::stoi(remote.substr(colon + 1), nullptr, 16) == port) ++count;
        }
    }
    return count;
}

ScriptedAnswer smallPicture() {
    ScriptedAnswer answer = ScriptedAnswer::withBody(PictureFactory::renderPNG(3, {40, 20}));
    answer.contentType = "image/png";
    return answer;
}

class WebPageSendsTest;

// What a page sends to the app, one row each: the row serves the page's answers, names what the page asks for
// and checks what the app held and what reached the server.
struct PageSends {
    std::string name;
    std::function<void(WebPageSendsTest&)> check;
};

void PrintTo(const PageSends& row, std::ostream* out) { *out << row.name; }

class WebPageSendsTest : public AppTestCase, public testing::WithParamInterface<PageSends> {
public:
    std::string page(const std::string& path) const { return server->baseURL() + path; }

    // A title far longer than any bar shows: the page's process sends the app no more of it than a title can show,
    // cut between characters. (A page's layout engine takes a while over every character of its head too, so the
    // title is long enough to be cut, not as long as a page may be.)
    void longTitle() {
        std::string title;
        for (size_t i = 0; i < 4 * WebPageView::kMaximumTitleCharacters; ++i) title += "长";
        auto webView = UIWebView::create(CGRectMake(0, 0, 320, 480));
        webView->loadHTMLString("<title>" + title + "</title><p>正文</p>");
        ASSERT_TRUE(waitFor([&] { return !webView->isLoading(); }, 60));
        EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"),
                  title.substr(0, std::string("长").size() * WebPageView::kMaximumTitleCharacters));
    }

    // Pictures whose answers have no length and never end: what arrives counts against the page's budget, so the
    // app holds no more than the budget, and the answer that would pass it spends the budget: the rest are
    // cancelled.
    void endlessPictures() {
        constexpr int64_t budget = 1 << 20;
        constexpr int count = 40;
        ScriptedAnswer endless = ScriptedAnswer::endlessBody("\x89PNG\r\n\x1A\n");
        endless.contentType = "image/png";
        server->script("/endless.png", endless);
        auto pictures = std::make_shared<WebPagePictures>(budget);
        int delivered = 0;
        int64_t mostArriving = 0;
        LargestAllocation largest;
        for (int i = 0; i < count; ++i)
            pictures->load(page("/endless.png?" + std::to_string(i)),
                           [&](const std::string&, std::string) { ++delivered; });
        ASSERT_TRUE(waitFor(
            [&] {
                mostArriving = std::max(mostArriving, pictures->bytesArriving());
                return NSURLSessionTask::unfinishedCount() == 0;
            },
            60));
        EXPECT_EQ(delivered, 0);
        EXPECT_LE(mostArriving, budget);
        EXPECT_EQ(pictures->bytesArriving(), 0);
        if (LargestAllocation::isAvailable()) {
            // A string's bytes and its ending zero.
            EXPECT_LE(largest.bytes(), static_cast<size_t>(budget) + 1) << "no answer grew past the budget";
        }
        EXPECT_LT(server->requestsTo("/endless.png").size(), static_cast<size_t>(count))
            << "once the budget is spent, the pictures not yet fetched are not";
    }

    // Many pictures: fetched a few at a time over a few connections, and every one handed over.
    void manyPictures() {
        constexpr int count = 200;
        auto gate = holdAnswers("/small.png", smallPicture());
        auto pictures = std::make_shared<WebPagePictures>();
        int delivered = 0;
        size_t mostOpen = 0;
        const auto sampled = [&](bool done) {
            mostOpen = std::max(mostOpen, connectionsTo(server->port()));
            return done;
        };
        for (int i = 0; i < count; ++i)
            pictures->load(page("/small.png?" + std::to_string(i)),
                           [&](const std::string&, std::string) { ++delivered; });
        // The answers held, every connection the app may open is open and asking.
        ASSERT_TRUE(waitFor([&] {
            return sampled(server->requestsTo("/small.png").size() >= size_t{PictureSession::kConnectionsPerHost});
        }));
        sampled(true);
        gate->open();
        ASSERT_TRUE(waitFor([&] { return sampled(delivered == count); }, 120));
        EXPECT_LE(mostOpen, size_t{PictureSession::kConnectionsPerHost});
        EXPECT_EQ(server->requestsTo("/small.png").size(), static_cast<size_t>(count));
    }

    // Pictures whose host names take seconds to look up, left while they are looked up: the next picture asked of
    // the same session waits for none of the lookups.
    void cancelledLookups() {
        constexpr int count = 12;
        server->script("/small.png", smallPicture());
        auto left = std::make_shared<WebPagePictures>();
        const int before = carivo_slow_lookups_begun();
        for (int i = 0; i < count; ++i) {
            left->load("https://picture" + std::to_string(i) + "." + kSlowLookupDomain + "/p.png",
                       [](const std::string&, std::string) {});
        }
        ASSERT_TRUE(waitFor([&] { return carivo_slow_lookups_begun() - before >= count; }));
        left->callOff();
        auto next = std::make_shared<WebPagePictures>();
        bool arrived = false;
        next->load(page("/small.png"), [&](const std::string&, std::string) { arrived = true; });
        EXPECT_TRUE(waitFor([&] { return arrived; }, kSlowLookupSeconds * 0.6))
            << "well within the lookups' time: the cancels waited for none of them";
    }

    // Pages left again and again while their pictures' hosts are looked up: a lookup left running keeps its
    // transfer's place, so the lookups never pass the session's cap, and the places come free as they end.
    void lookupsOfLeftPages() {
        constexpr int kConnections = static_cast<int>(PictureSession::kConnections);
        ASSERT_TRUE(waitFor([] { return carivo_slow_lookups_running() == 0; }, kSlowLookupSeconds * 4));
        const int before = carivo_slow_lookups_begun();
        int mostRunning = 0;
        const auto sampled = [&](bool done) {
            mostRunning = std::max(mostRunning, carivo_slow_lookups_running());
            return done;
        };
        for (int round = 0; round < 3; ++round) {
            auto left = std::make_shared<WebPagePictures>();
            for (int i = 0; i < 3 * kConnections; ++i) {
                left->load(
                    "https://p" + std::to_string(round) + "-" + std::to_string(i) + "." + kSlowLookupDomain + "/p.png",
                    [](const std::string&, std::string) {});
            }
            ASSERT_TRUE(waitFor([&] { return sampled(carivo_slow_lookups_begun() - before >= kConnections); }));
            left->callOff();
        }
        server->script("/small.png", smallPicture());
        auto next = std::make_shared<WebPagePictures>();
        bool arrived = false;
        next->load(page("/small.png"), [&](const std::string&, std::string) { arrived = true; });
        ASSERT_TRUE(waitFor([&] { return sampled(arrived); }, kSlowLookupSeconds * 4));
        EXPECT_LE(mostRunning, kConnections);
        EXPECT_EQ(carivo_slow_lookups_begun() - before, kConnections) << "the pages left started no more lookups";
    }
};

std::vector<PageSends> rows() {
    return {
        {"LongTitle", [](WebPageSendsTest& test) { test.longTitle(); }},
        {"EndlessPictures", [](WebPageSendsTest& test) { test.endlessPictures(); }},
        {"ManyPictures", [](WebPageSendsTest& test) { test.manyPictures(); }},
        {"CancelledLookups", [](WebPageSendsTest& test) { test.cancelledLookups(); }},
        {"LookupsOfLeftPages", [](WebPageSendsTest& test) { test.lookupsOfLeftPages(); }},
    };
}

TEST_P(WebPageSendsTest, CostsTheAppOnlyWhatItAllows) { GetParam().check(*this); }

INSTANTIATE_TEST_SUITE_P(WhatAPageSends, WebPageSendsTest, testing::ValuesIn(rows()),
                         [](const testing::TestParamInfo<PageSends>& row) { return row.param.name; });

}  // namespace
