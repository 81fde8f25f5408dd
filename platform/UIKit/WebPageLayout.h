#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CGGeometry.h"

class UIImage;
class WebPageContainer;
class WebPageLayoutBudget;
namespace litehtml {
class document;
}

// One page laid out by the HTML engine: its element tree, its fonts and its height. It is made and laid
// out on the layout thread (WebPageLayoutQueue) and then handed whole to the main thread, which draws it
// and finds elements and links in it; one thread at a time uses it. Pages past WebPageBounds are never
// made. A layout that is no longer wanted, or runs past its budget of processor time, stops within the
// engine and makes no page either.
class WebPageLayout {
public:
    struct Request {
        std::string html;  // UTF-8
        std::string baseAddress;
        double width = 0;
        double viewportHeight = 0;
        std::map<std::string, std::shared_ptr<UIImage>> images;  // by absolute address
    };

    // Processor seconds of the calling thread one layout may take.
    static constexpr double kBudgetSeconds = 10;

    // The page laid out to the request's width, or nullptr when the markup is past the bounds or the layout
    // stopped (`budget` stopped, its owner gone, or its time spent).
    static std::unique_ptr<WebPageLayout> make(const Request& request, WebPageLayoutBudget& budget);
    static std::unique_ptr<WebPageLayout> make(const Request& request);
    ~WebPageLayout();
    WebPageLayout(const WebPageLayout&) = delete;
    WebPageLayout& operator=(const WebPageLayout&) = delete;

    double width() const { return width_; }
    double height() const { return height_; }
    litehtml::document& document() const { return *document_; }
    WebPageContainer& container() const { return *container_; }
    // Addresses of the pictures the page names, in the order the engine asked for them.
    const std::vector<std::string>& requestedImages() const;

private:
    WebPageLayout() = default;
    static std::unique_ptr<WebPageLayout> layOut(const Request& request, const std::string& markup);

    std::unique_ptr<WebPageContainer> container_;
    std::shared_ptr<litehtml::document> document_;  // goes before the container: its fonts are released there
    double width_ = 0;
    double height_ = 0;
    size_t pageSize_ = 0;
};
