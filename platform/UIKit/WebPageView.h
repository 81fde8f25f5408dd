#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "UIView.h"

class UIImage;
class WebPageLayout;
typedef struct _cairo cairo_t;

// A laid-out HTML page, drawn as a browser would: the page is laid out to the view's width and the view
// is as tall as the page (a web view scrolls it). A page that scales to fit and is wider than that width
// is laid out again as wide as it needs (up to 1 / kMinimumScale times the width) and drawn smaller
// through the view's transform, so that its text stays sharp and taps land where they are drawn. The layout runs on the
// layout thread (WebPageLayoutQueue): the page shown so far stays until the new layout is ready. Pictures the page
// names are asked of `imageLoader` once each; a picture handed back lays the page out again. A tap on a link goes to
// `linkTapped` with the link's absolute address. A page goes (replaced, or with the view) on the layout
// thread, where the memory a big one took goes back to the system.
class WebPageView : public UIView {
public:
    using ImageLoader = std::function<void(const std::string& absoluteAddress)>;
    using LinkHandler = std::function<void(const std::string& absoluteAddress)>;
    // Whether the page asked for is shown (false: past the bounds of one page, or its layout's budget).
    using ShowHandler = std::function<void(bool shown)>;

    static constexpr double kMinimumScale = 0.25;

    explicit WebPageView(CGRect frame = CGRectZero);
    ~WebPageView() override;
    static std::shared_ptr<WebPageView> create(CGRect frame = CGRectZero);

    void setImageLoader(ImageLoader loader) { imageLoader_ = std::move(loader); }
    void setLinkHandler(LinkHandler handler) { linkTapped_ = std::move(handler); }
    // Runs after each layout that the view takes (a new page, a new width, a picture).
    void setLaidOutHandler(std::function<void()> handler) { laidOut_ = std::move(handler); }

    // Lays the HTML (UTF-8) out to `width`, relative addresses resolved against `baseAddress`. `shown`
    // runs on the main thread once the page shows or has failed, unless another showHTML or
    // cancelShowHTML comes first. A page that fails leaves the one shown before.
    void showHTML(const std::string& html, const std::string& baseAddress, double width, ShowHandler shown = nullptr);
    // Forgets the page asked for by the latest showHTML if it is not shown yet.
    void cancelShowHTML();
    // Lays the page out again to a new width; the height follows once laid out.
    void layoutToWidth(double width);
    void setScalesToFit(bool scales);
    // What the page is drawn at: below 1 for a page wider than the width that scales to fit.
    double pageScale() const { return scale_; }
    // The visible height that percentages of the viewport and the page's root refer to.
    void setViewportHeight(double height);
    void setImage(const std::string& absoluteAddress, std::shared_ptr<UIImage> image);
    bool hasPage() const { return page_ != nullptr; }
    // A layout is under way (the page shown, if any, is the one before it).
    bool isLayingOut() const { return inFlight_; }
    // The page's height in its own points (before its scale).
    double pageHeight() const;

    // Where the first element matching the CSS selector lies on the page (its own points), if any.
    std::optional<CGRect> frameOfElement(const std::string& selector) const;
    // The absolute address of the link at a point of the page, if the point is on one.
    std::optional<std::string> linkAtPoint(CGPoint point) const;

    // Draws the part of the page within `area` (page coordinates) into the context.
    void drawPage(cairo_t* cr, CGRect area) const;

private:
    struct Source {
        std::shared_ptr<const std::string> html;
        std::string baseAddress;
    };

    void handleTap(CGPoint point);
    void requestLayout();
    void sendLayout(bool widening = false);
    void finishLayout(uint64_t generation, std::shared_ptr<WebPageLayout> page);
    bool needsWiderLayout(const WebPageLayout& page) const;
    void takePage(std::shared_ptr<WebPageLayout> page);
    void placePage();

    std::shared_ptr<WebPageLayout> page_;
    Source shown_;       // of the page shown
    Source wanted_;      // of the page laid out next
    Source sentSource_;  // of the layout under way
    std::map<std::string, std::shared_ptr<UIImage>> images_;
    std::set<std::string> askedImages_;
    ImageLoader imageLoader_;
    LinkHandler linkTapped_;
    std::function<void()> laidOut_;
    ShowHandler pendingShow_;  // of the latest showHTML, until its page shows or fails
    uint64_t showGeneration_ = 0;
    uint64_t generation_ = 0;  // of the latest change that asks for a layout
    bool inFlight_ = false;
    bool needsLayout_ = false;  // something asked for a layout since the one under way was sent
    bool scalesToFit_ = false;
    bool sentWidening_ = false;  // the layout under way is one made wider to fit the page
    double width_ = 0;           // asked for
    double layoutWidth_ = 0;     // laid out to: the width, or more for a page that scales to fit
    double scale_ = 1;
    double viewportHeight_ = 0;
};
