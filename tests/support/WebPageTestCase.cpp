/*
 * Drives a web view in a test window. SetUp builds the host, a key window and a 375 × 603 web view
 * at y 64, then settles. serve scripts HTML answers on the server, and load requests a page and
 * pumps the host until loading stops. TearDown releases the view, window and host before shutting
 * page processes down. Free helpers compare drawn pixels and look for leftover profile folders.
 */
#include "WebPageTestCase.h"

#include <cstdlib>
#include <filesystem>

#include "Foundation/NSURL.h"
#include "Foundation/NSURLRequest.h"
#include "UIKit/PageLaunch.h"
#include "UIKit/PageProcess.h"
#include "UIKit/WebPageView.h"

void WebPageTestCase::SetUp() {
    AppTestCase::SetUp();
    host = std::make_unique<TestHost>();
    window = host->makeKeyWindow();
    webView = UIWebView::create(CGRectMake(0, 64, 375, 603));
    window->addSubview(webView);
    host->settle();
}

void WebPageTestCase::TearDown() {
    webView->removeFromSuperview();
    webView = nullptr;
    window = nullptr;
    host.reset();
    PageProcess::shutdown();
    AppTestCase::TearDown();
}

std::string WebPageTestCase::address(const std::string& path) const { return server->baseURL() + path; }

void WebPageTestCase::serve(const std::string& path, const std::string& html) {
    ScriptedAnswer answer = ScriptedAnswer::withBody(html);
    answer.contentType = "text/html; charset=utf-8";
    server->script(path, answer);
}

bool WebPageTestCase::load(const std::string& path) {
    webView->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(address(path))));
    // A load that timed out, or that stopped with no page in the page view, gives false.
    return host->runUntil([&] { return !webView->isLoading(); }, kPageWait) && webView->pageView()->hasPage();
}

bool WebPageTestCase::waitUntil(const std::function<bool()>& predicate) { return host->runUntil(predicate, kPageWait); }

Colour colourOf(uint32_t pixel) {
    return {static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff),
            static_cast<int>(pixel & 0xff)};
}

// Each channel may differ by up to 12 either way: (100,100,100) is near (112,88,100) but not near
// (113,100,100).
bool near(Colour seen, Colour wanted) {
    return std::abs(seen.red - wanted.red) <= 12 && std::abs(seen.green - wanted.green) <= 12 &&
           std::abs(seen.blue - wanted.blue) <= 12;
}

bool near(uint32_t pixel, Colour wanted) { return near(colourOf(pixel), wanted); }

bool profilesLeftOf(pid_t pid) {
    const std::filesystem::path prefix = PageLaunch::profilePrefixOf(pid);
    std::error_code error;
    // With the error_code overload, an unreadable folder yields no entries, and the result is
    // false.
    for (const auto& entry : std::filesystem::directory_iterator(prefix.parent_path(), error)) {
        // rfind at position 0 is a prefix test: any entry whose name starts with the prefix's file
        // name counts.
        if (entry.path().filename().string().rfind(prefix.filename().string(), 0) == 0) return true;
    }
    return false;
}
