#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIView.h"

class UIImage;
class WebPageContainer;
typedef struct _cairo cairo_t;
namespace litehtml {
class document;
}

// A laid-out HTML page, drawn as a browser would: the page is laid out to the view's width and the view
// is as tall as the page (a web view scrolls it). Pictures the page names are asked of `imageLoader`
// once each; a picture handed back lays the page out again. A tap on a link goes to `linkTapped` with
// the link's absolute address. When a big page goes (replaced, or with the view), the memory its layout
// took goes back to the system.
class WebPageView : public UIView {
public:
    using ImageLoader = std::function<void(const std::string& absoluteAddress)>;
    using LinkHandler = std::function<void(const std::string& absoluteAddress)>;

    explicit WebPageView(CGRect frame = CGRectZero);
    ~WebPageView() override;
    static std::shared_ptr<WebPageView> create(CGRect frame = CGRectZero);

    void setImageLoader(ImageLoader loader);
    void setLinkHandler(LinkHandler handler) { linkTapped_ = std::move(handler); }

    // Shows the HTML (UTF-8), relative addresses resolved against `baseAddress`; lays it out to `width`.
    void showHTML(const std::string& html, const std::string& baseAddress, double width);
    // Lays the page out again to a new width (or after a picture arrived); the height follows.
    void layoutToWidth(double width);
    // The visible height that percentages of the viewport and the page's root refer to.
    void setViewportHeight(double height);
    void setImage(const std::string& absoluteAddress, std::shared_ptr<UIImage> image);
    bool hasPage() const { return document_ != nullptr; }
    double pageHeight() const { return pageHeight_; }

    // Where the first element matching the CSS selector lies on the page (points), if any.
    std::optional<CGRect> frameOfElement(const std::string& selector) const;
    // The absolute address of the link at a point of the page, if the point is on one.
    std::optional<std::string> linkAtPoint(CGPoint point) const;

    // Draws the part of the page within `area` (page coordinates) into the context.
    void drawPage(cairo_t* cr, CGRect area) const;

private:
    void handleTap(CGPoint point);
    // Frees the page; after a big one the freed memory goes back to the system.
    void dropPage();

    std::unique_ptr<WebPageContainer> container_;
    std::shared_ptr<litehtml::document> document_;
    LinkHandler linkTapped_;
    double layoutWidth_ = 0;
    double pageHeight_ = 0;
    size_t pageSize_ = 0;  // bytes of the shown page's HTML
};
