#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

class WebPagePictures;

// The outside style sheets of one shown page (<link rel="stylesheet"> and @import), fetched as its pictures are:
// over the picture session with its transport rule and turns, within the page's budget of bytes (WebPagePictures),
// each at most kMaximumBytes, at most kMaximumSheets a page. Every sheet asked is answered once on the main thread:
// with its bytes, or with nothing when it failed (an error, an answer other than 2xx, past its size, the budget or
// the count). The page's process applies them in the order the page names them, each @import at most
// kMaximumDepth deep, loops cut; the page's first drawing waits for them at most kWaitSeconds after its load.
class WebPageStyleSheets {
public:
    static constexpr size_t kMaximumSheets = 64;
    static constexpr size_t kMaximumBytes = size_t{1024} * 1024;
    static constexpr int kMaximumDepth = 4;  // @imports below a sheet the page names
    static constexpr double kWaitSeconds = 1;

    using Delivery = std::function<void(const std::string& address, std::optional<std::string> bytes)>;

    explicit WebPageStyleSheets(std::shared_ptr<WebPagePictures> fetches);
    // A sheet asked again is not fetched again (nor answered).
    void load(const std::string& address, const Delivery& delivery);

private:
    std::shared_ptr<WebPagePictures> fetches_;
    std::set<std::string> asked_;
};
