#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

#include "PageMessage.h"
#include "UIView.h"
#include "WebPageBands.h"

class PageProcess;
typedef struct _cairo cairo_t;

// A web page as a browser shows it, laid out and drawn in a page process of its own (PageProcess, one per page):
// the page is laid out to the view's width and the view is as tall as the page (a web view scrolls it). A page that
// scales to fit and is wider than that width is laid out again as wide as it needs (up to 1 / kMinimumScale times
// the width) and drawn smaller through the view's transform. The view never waits: drawing copies the bands of the
// page that have come (WebPageBands), asking for the ones it lacks, and a part not drawn yet is white until it
// comes; the first screen's bands are asked for with the page itself. Pictures the page names are asked of
// `imageLoader` once each; their bytes go to the page process, which lays the page out again (once for the pictures
// that came together). Outside style sheets the page names are asked of `styleSheetLoader` once each and handed over
// the same way; a page that names some is first drawn once they came, or kStyleSheetWait after it was shown, with
// those that came then, and laid out again as the rest come. A tap on a link goes to `linkTapped` with the link's
// absolute address. The page shown so far stays until the next one has been laid out; its process is killed at once
// when another page is shown, the show is cancelled, or the view goes. A page whose process fails (a limit of the
// kernel, a crash, a broken channel) fails its show; the page shown before stays as it was drawn.
class WebPageView : public UIView {
public:
    using ImageLoader = std::function<void(const std::string& absoluteAddress)>;
    using StyleSheetLoader = std::function<void(const std::string& absoluteAddress)>;
    using LinkHandler = std::function<void(const std::string& absoluteAddress)>;
    struct Shown {
        bool shown = false;
        std::string title;
        std::string text;  // without markup, one line per block
    };
    using ShowHandler = std::function<void(Shown)>;
    // What a page is: its bytes as they came, their type and declared character set, its address.
    struct Page {
        std::string body;
        std::string mimeType = "text/html";
        std::optional<std::string> charset;
        std::string baseAddress;
    };

    static constexpr double kMinimumScale = 0.25;
    // A page's title is cut to this many characters by its process; the view takes no more of it.
    static constexpr size_t kMaximumTitleCharacters = 1024;
    // The height of a band on the screen, in points, of one no larger than kBandPixels (a wide page's bands are lower).
    static constexpr double kBandHeight = 256;
    static constexpr double kBandPixels = 2 * 1024 * 1024;
    // Bands being drawn at once.
    static constexpr size_t kBandsAsked = 4;
    // How long after it is shown a page's first drawing waits for its style sheets.
    static constexpr double kStyleSheetWait = 1;

    explicit WebPageView(CGRect frame = CGRectZero);
    ~WebPageView() override;
    static std::shared_ptr<WebPageView> create(CGRect frame = CGRectZero);

    void setImageLoader(ImageLoader loader) { imageLoader_ = std::move(loader); }
    // Without one, every sheet the page names counts as failed.
    void setStyleSheetLoader(StyleSheetLoader loader) { styleSheetLoader_ = std::move(loader); }
    void setLinkHandler(LinkHandler handler) { linkTapped_ = std::move(handler); }
    // Runs after each layout that the view takes (a new page, a new width, a picture).
    void setLaidOutHandler(std::function<void()> handler) { laidOut_ = std::move(handler); }

    // Shows the page laid out to `width`. `shown` runs on the main thread once the page shows or has failed,
    // unless another showPage or cancelShow comes first.
    void showPage(Page page, double width, ShowHandler shown = nullptr);
    // Shows HTML (UTF-8).
    void showHTML(const std::string& html, const std::string& baseAddress, double width, ShowHandler shown = nullptr);
    // Forgets the page asked for by the latest showPage if it is not shown yet (its process ends).
    void cancelShow();
    // Ends the page's process: what is drawn stays, nothing more is drawn.
    void endProcess();
    // Lays the page out again to a new width; the height follows once laid out.
    void layoutToWidth(double width);
    void setScalesToFit(bool scales);
    // What the page is drawn at: below 1 for a page wider than the width that scales to fit.
    double pageScale() const { return scale_; }
    // The visible height that percentages of the viewport and the page's root refer to.
    void setViewportHeight(double height);
    // The bytes of a picture the page named, for its process to decode.
    void setPicture(const std::string& absoluteAddress, std::string bytes);
    // The bytes of a style sheet the page named, or nothing when it could not be fetched.
    void setStyleSheet(const std::string& absoluteAddress, std::optional<std::string> bytes);
    bool hasPage() const { return layout_.has_value(); }
    // A layout is under way (the page shown, if any, is the one before it).
    bool isLayingOut() const { return awaitingLayout_; }
    // The page's height in its own points (before its scale).
    double pageHeight() const { return layout_ ? layout_->height : 0; }
    // The process's count of layouts for this page, as of the layout shown (0 before the first).
    uint64_t layoutGeneration() const { return layout_ ? layout_->generation : 0; }
    // The page process's id while the page has one (-1 otherwise).
    pid_t processID() const;

    // Where an element lies on the page (its own points): "#id" (or "#name" of an <a name>), or a tag name for the
    // first element of that tag.
    std::optional<CGRect> frameOfElement(const std::string& selector) const;
    // The absolute address of the link at a point of the page, if the point is on one.
    std::optional<std::string> linkAtPoint(CGPoint point) const;

    // Draws the part of the page within `area` (page coordinates) that has come, asking for what has not.
    void drawPage(cairo_t* cr, CGRect area) const;
    // Every part of `area` has been drawn for the current layout.
    bool isDrawn(CGRect area) const { return bands_.covers(area); }

private:
    struct Link {
        CGRect frame;
        std::string address;
    };
    struct Layout {
        uint64_t generation = 0;
        double layoutWidth = 0;
        double contentWidth = 0;
        double height = 0;
        std::vector<Link> links;
        std::map<std::string, CGRect> elements;
    };

    void handleTap(CGPoint point);
    void receive(PageMessage message);
    void processEnded();
    void takeLayout(PageMessage message);
    void failShow();
    void askForStyleSheets(const JSON& header);
    void waitForStyleSheets();
    void stopWaitingForStyleSheets();
    void sendResize();
    void resizeIfWanted();
    void placePage();
    void askForBands(CGRect area) const;
    void askForFirstScreen(double width, std::vector<BandMemory> memory);
    void updateBandGeometry();
    CGRect visibleArea() const;

    std::shared_ptr<PageProcess> process_;
    std::optional<Layout> layout_;
    mutable WebPageBands bands_;
    std::set<std::string> askedImages_;
    std::set<std::string> askedStyleSheets_;
    bool loadWaitsForStyleSheets_ = false;  // the process holds the page's first layout for its sheets
    bool styleSheetWaitSet_ = false;
    double shownAt_ = 0;  // on the main loop's clock
    ImageLoader imageLoader_;
    StyleSheetLoader styleSheetLoader_;
    LinkHandler linkTapped_;
    std::function<void()> laidOut_;
    ShowHandler pendingShow_;  // of the latest showPage, until its page shows or fails
    bool awaitingLayout_ = false;
    bool scalesToFit_ = false;
    double width_ = 0;      // asked for
    double sentWidth_ = 0;  // of the latest layout asked of the process
    bool sentScalesToFit_ = false;
    double scale_ = 1;
    double viewportHeight_ = 0;
};
