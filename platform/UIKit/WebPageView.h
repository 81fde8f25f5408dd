#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

#include "PageMessage.h"
#include "SharedPixels.h"
#include "UIControl.h"
#include "WebPageLead.h"
#include "WebPageThrow.h"

class PageProcess;
class UILabel;
typedef struct _cairo cairo_t;

// A web page drawn by a browser in a page process of its own (PageProcess::Purpose::Web, one per page, with its
// browser): the view is the page's screen, as a phone's web view is (the browser scrolls and zooms the page and
// the boxes inside it). It shows the latest frame that came (two buffers of shared memory in turn), and hands the
// person's input to the browser: a tap and a drag as touches (a page thrown keeps moving as the app's scroll views do,
// until it rests or reaches its end), the wheel as wheel turns over the point, Ctrl + wheel as a pinch; a double click
// zooms a page that may zoom to twice its scale about the point, and back to the fit. While a field of the page that
// the person tapped has the focus, the view is its window's first responder and its typing, keys and pastes go to
// that field; never otherwise. The view never waits on its process: every exchange is a message, every answer a
// callback on the main thread.
//
// A page shown replaces the one before once it shows: the earlier page's process is killed at once (its last
// frame stays until the new one draws), and the page's scale and scroll are the new page's from then on (1 and the
// top until its first frame tells them). The page's own navigations (a link, a form, a script going elsewhere) go
// to the navigation handler, which loads the address (in another process) or not. A page whose process fails (past
// the family's bounds, crashed, its channel broken) fails its show; what was drawn stays. A page whose process ends
// once it was shown leaves no frame that looks alive: the view shows PDFPagesView::kNotDrawnText instead.
class WebPageView : public UIControl {
public:
    struct Shown {
        bool shown = false;
        std::string title;
        std::string text;  // the page's text as the browser reads it
    };
    using ShowHandler = std::function<void(Shown)>;
    // Where the page goes by itself: a link or a script's address, or a form's, with a form's method and, for one
    // that posts, its body and the body's type.
    struct Navigation {
        std::string address;  // absolute
        std::string method = "GET";
        bool form = false;
        std::string body;
        std::string contentType;
        bool byPerson = false;  // the first since the person's latest input to the page
    };
    using NavigationHandler = std::function<void(const Navigation&)>;
    using TitleHandler = std::function<void(const std::string& title)>;
    // What a page is: its bytes as they came (the app fetched them), their type and declared character set, its
    // address (empty for a document of its own, with no address).
    struct Page {
        std::string body;
        std::string mimeType = "text/html";
        std::optional<std::string> charset;
        std::string baseAddress;
    };

    // A page's title is cut to this many characters; the view takes no more of it.
    static constexpr size_t kMaximumTitleCharacters = 1024;

    explicit WebPageView(CGRect frame = CGRectZero);
    ~WebPageView() override;
    static std::shared_ptr<WebPageView> create(CGRect frame = CGRectZero);

    void setNavigationHandler(NavigationHandler handler) { navigate_ = std::move(handler); }
    void setTitleHandler(TitleHandler handler) { titleChanged_ = std::move(handler); }

    // Shows the page. `shown` runs on the main thread once its load event came or it failed, unless another
    // showPage or cancelShow comes first.
    void showPage(Page page, ShowHandler shown = nullptr);
    void showHTML(const std::string& html, const std::string& baseAddress, ShowHandler shown = nullptr);
    // Forgets the page asked for by the latest showPage if it is not shown yet (its process ends).
    void cancelShow();
    // Ends the page's process: what is drawn stays, nothing more is drawn.
    void endProcess();
    // The page's screen follows the view's size (in points, at the screen's scale).
    void layoutSubviews() override;
    bool hasPage() const { return shownPage_; }
    // Frames that came for the pages of this view.
    uint64_t frameCount() const { return frames_; }
    // Whether the frame shown is the latest page's own (the page before it shows until its first frame comes).
    bool showsPageFrame() const { return pageFrameShown_; }
    // Counts what changes the view's drawing: frames, and the view's own moves of the latest one (WebPageLead).
    uint64_t drawRevision() const { return frames_ + leadMoves_; }
    // How far the page drawn is ahead of its latest frame (a step the browser has not drawn yet), and how the frame
    // is drawn for it.
    const WebPageLead& pageLead() const { return lead_; }
    WebPageLead::Shift pageShift() const { return lead_.shift({page_.scroll, page_.scale}); }
    // The page's scale as the latest frame was drawn (below 1 for a wide page scaled to fit), and its scroll.
    double pageScale() const { return page_.scale; }
    CGPoint pageScroll() const { return page_.scroll; }
    // The page process's id while the page has one (-1 otherwise).
    pid_t processID() const;

    // Where the first element the CSS selector matches is on the view now, asked of the page (nothing when none).
    void findElement(const std::string& selector, std::function<void(std::optional<CGRect>)> found);
    // The line saying the page seen ended (nullptr while it has not).
    std::shared_ptr<UILabel> endedLabel() const { return endedLabel_; }
    // The colour of the latest frame at a point of the view (ARGB), for checks of what the page drew.
    std::optional<uint32_t> colorAtPoint(CGPoint point) const;

    // The keys of the window's keyboard that edit a page's field (BackTab: Shift+Tab).
    enum class Key { Backspace, Delete, Left, Right, Up, Down, Return, Tab, BackTab };
    // Whether a field of the page has the focus, taken by the person's tap; where it is on the view.
    bool hasFocusedField() const { return focusedField_.has_value(); }
    CGRect focusedFieldFrame() const { return focusedField_.value_or(CGRectZero); }
    bool canBecomeFirstResponder() const override { return hasFocusedField(); }
    // Typing into the page's focused field: text (typed, or pasted as one edit), the input method's composition shown
    // there (empty: none), a key. False when no field of the page has the focus.
    bool insertTextFromUser(const std::string& text);
    bool setCompositionFromUser(const std::string& text);
    bool pressKeyFromUser(Key key);
    // Whether a thrown page still moves.
    bool isThrown() const { return throw_.isMoving(); }

    // Draws the latest frame.
    void drawPage(cairo_t* cr, CGRect area) const;

    // The person's input, as touches and wheel turns of the page.
    void endTrackingFromUser(CGPoint pointInView) override;
    bool beginDragFromUser(CGPoint startInView, bool horizontal) override;
    void dragFromUser(CGPoint translation) override;
    void endDragFromUser(CGPoint velocity) override;
    bool scrollFromUser(CGPoint pointInView, CGPoint delta) override;
    bool zoomFromUser(CGPoint pointInView, double factor) override;
    void doubleTapFromUser(CGPoint pointInView) override;
    // A finger down stops a thrown page.
    void setHighlighted(bool highlighted) override;

private:
    void startProcess();
    void receive(PageMessage message, const PageProcess* from);
    void processEnded(const PageProcess* from);
    void showEnded();
    void takeFrame(const JSON& header);
    void finishShow(PageMessage message);
    void navigate(PageMessage message);
    void returnToPreviousPage();
    void sendViewport();
    void sendInput(const std::string& kind, CGPoint point, JSON more = JSON::object());
    void scrollStep(CGPoint point, CGPoint delta);
    void leadMoved();
    void takeFocus(const JSON& header);
    bool tellField(uint32_t kind, JSON header);
    void throwStep();
    void stopThrow();
    void watchLead();
    void paintFrame(cairo_t* cr) const;

    std::shared_ptr<PageProcess> process_;   // of the page shown, or being shown
    std::shared_ptr<PageProcess> previous_;  // of the page shown while the next one loads
    ShowHandler pendingShow_;
    bool shownPage_ = false;
    NavigationHandler navigate_;
    TitleHandler titleChanged_;
    std::deque<std::function<void(std::optional<CGRect>)>> elementQueries_;  // answered in turn
    // The frames' memory: the pair of the latest viewport, and the buffer shown.
    uint64_t generation_ = 0;
    std::array<std::shared_ptr<SharedPixels>, 2> buffers_;
    std::shared_ptr<SharedPixels> shown_;
    std::optional<size_t> shownIndex_;
    CGSize sentSize_ = CGSizeZero;
    double sentScale_ = 0;
    uint64_t frames_ = 0;
    // The shown page's scale and scroll as its latest frame tells them, and those of the page shown before it while
    // the next one loads.
    struct PageState {
        double scale = 1;
        CGPoint scroll = CGPointZero;
    };
    PageState page_;
    PageState previousPage_;
    CGPoint dragPoint_ = CGPointZero;  // where the drag began
    CGPoint dragAt_ = CGPointZero;     // where its finger is
    WebPageThrow throw_;
    // Where the thrown page is, and how far it scrolls (when the view knows it).
    WebPageLead::Frame thrownTo_;
    std::optional<CGPoint> throwEnd_;
    uint64_t throwTimer_ = 0;
    std::optional<CGRect> focusedField_;
    WebPageLead lead_;
    bool pageFrameShown_ = false;  // the frame shown is the page's own
    uint64_t leadMoves_ = 0;
    bool leadWatched_ = false;
    std::shared_ptr<UILabel> endedLabel_;  // while the page seen has ended
    bool personActed_ = false;             // input came since the page's last navigation
};
