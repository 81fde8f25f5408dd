#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>

#include "Testing/TestHost.h"
#include "UIKit/UIWebView.h"
#include "UIKit/UIWindow.h"
#include "support/AppTestCase.h"

// A web view in a key window below a navigation bar's height, as the web screen shows it, its pages drawn by the
// browser of their page process and served by the local platform server.
class WebPageTestCase : public AppTestCase {
public:
    // Generous: a sanitized page process and its browser on a machine whose every core is busy.
    static constexpr double kPageWait = 120;

    void SetUp() override;
    void TearDown() override;

    std::string address(const std::string& path) const;
    // Serves the page as UTF-8 HTML at the path.
    void serve(const std::string& path, const std::string& html);
    // Loads the page and waits for its end: true when it finished and shows.
    bool load(const std::string& path);
    bool waitUntil(const std::function<bool()>& predicate);

    std::unique_ptr<TestHost> host;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIWebView> webView;
};

// A colour of a drawn page, and whether one is within a JPEG frame's error of another.
struct Colour {
    int red, green, blue;
};
Colour colourOf(uint32_t pixel);
bool near(Colour seen, Colour wanted);
bool near(uint32_t pixel, Colour wanted);

// Whether a profile folder of the page process is still in the temporary folder.
bool profilesLeftOf(pid_t pid);
