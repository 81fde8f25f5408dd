#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UIKit/CGGeometry.h"

class PageStyleSheets;
class UIImage;
class WebPageContainer;
namespace litehtml {
class document;
}
typedef struct _cairo cairo_t;

// One page laid out by the HTML engine (in the page process): its element tree, its fonts and its size.
//
//     auto page = WebPageLayout::make({markup, address, width, viewportHeight, pictures});
//     page->draw(cr, area);
class WebPageLayout {
public:
    struct Request {
        std::string html;  // UTF-8
        std::string baseAddress;
        double width = 0;
        double viewportHeight = 0;
        std::map<std::string, std::shared_ptr<UIImage>> images;  // by absolute address
        const PageStyleSheets* styleSheets = nullptr;            // none: outside sheets are not asked for
    };

    // The page laid out to the request's width (nullptr when the engine makes no document of it).
    static std::unique_ptr<WebPageLayout> make(const Request& request);
    ~WebPageLayout();
    WebPageLayout(const WebPageLayout&) = delete;
    WebPageLayout& operator=(const WebPageLayout&) = delete;

    // The width laid out to, and the page's own size (wider than that for content that does not fit).
    double width() const { return width_; }
    double contentWidth() const;
    double height() const { return height_; }
    litehtml::document& document() const { return *document_; }
    WebPageContainer& container() const { return *container_; }
    // Addresses of the pictures the page names, in the order the engine asked for them.
    const std::vector<std::string>& requestedImages() const;
    // Addresses of the outside style sheets the page names that have neither come nor failed.
    const std::vector<std::string>& wantedStyleSheets() const;
    // Draws the part of the page within `area` (page points) into the context.
    void draw(cairo_t* cr, CGRect area) const;

private:
    WebPageLayout() = default;

    std::unique_ptr<WebPageContainer> container_;
    std::shared_ptr<litehtml::document> document_;  // goes before the container: its fonts are released there
    double width_ = 0;
    double height_ = 0;
};
