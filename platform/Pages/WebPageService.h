#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BandMappings.h"
#include "PageStyleSheets.h"
#include "UIKit/PageMessage.h"
#include "WebPageImages.h"

class PageServer;
class WebPageLayout;

// The web page of a page process: it answers the requests of WebPageView (PageMessageKind::Web*).
//   WebLoad {base, mimeType, charset?, width, viewportHeight, scalesToFit, screenScale} + the page's bytes:
//       the page read in its character set, laid out -> WebLayout {loaded: true, title, ...} + the page's text;
//       a page past the bounds of one page (WebPageShape) is never laid out -> WebFailed at once
//   WebResize {width, viewportHeight, scalesToFit} -> WebLayout
//   WebPicture {address} + the picture's bytes: laid out again once no request waits -> one WebLayout for all the
//       pictures that came meanwhile (the layout as it was when another one might pass the processor limit)
//   A page that names outside style sheets answers its WebLoad with WebStyleSheets {sheets: [address...]} and waits
//   for them: WebStyleSheet {address, failed?} + the sheet's bytes each, laid out once no request waits (its
//   @imports then asked for with WebStyleSheets), until every sheet named came or failed, or WebStyleSheetsLate
//   comes; then the load's WebLayout {loaded: true, ...} answers them, and the draws asked meanwhile are drawn.
//   Later, a sheet is laid out as a picture is. A WebLayout carries {sheets} it names for the first time.
//   WebDraw {generation, index, top, pixelScale, pixelWidth, pixelHeight} + shared memory (SharedPixels): the band
//       of the page from `top` drawn into it -> WebDrawn {generation, index, drawn}
//   WebDraw {ahead: true, layoutWidth, index, ...} right after a WebLoad: the band drawn from the load's layout when
//       it was laid out to layoutWidth and the band is on the page -> WebDrawn {ahead: true, generation of that layout,
//       index, drawn}. The band memory is kept mapped (BandMappings) for the next band drawn into it.
//   WebPrepare {bands: [{pixelWidth, pixelHeight}...]} + their shared memory: mapped and drawn into once, ahead of
//       the page -> WebPrepared
// A WebLayout carries {generation, layoutWidth, contentWidth, height} and WebPageGeometry's links, elements and
// pictures. A page that scales to fit and is wider than the width is laid out again, as wide as it needs.
//
//     WebPageService web(server);   // in main(), before server.run()
class WebPageService {
public:
    explicit WebPageService(PageServer& server);
    ~WebPageService();

private:
    static void warmUp();
    static void layOutAndDraw(const std::string& page);
    bool warmCommonCharacters();
    void load(PageMessage request);
    void resize(PageMessage request);
    void picture(PageMessage request);
    void draw(PageMessage request);
    bool drawsAhead(const JSON& header, double top) const;
    void prepare(PageMessage request);
    void styleSheet(PageMessage request);
    void styleSheetsLate(PageMessage request);
    void layOutWaiting();
    void finishWaitingLoad();
    bool sheetsPending() const;
    JSON newlyWantedSheets();
    void answerLoad();
    void takeSizes(const JSON& header);
    bool layOut();
    void answerLayout(uint32_t answers, bool loaded);
    void answerFailure(uint32_t answers);

    PageServer& server_;
    std::string markup_;
    std::string baseAddress_;
    std::string title_;
    std::string text_;
    double width_ = 0;
    double viewportHeight_ = 0;
    double screenScale_ = 1;
    bool scalesToFit_ = false;
    bool loaded_ = false;
    bool pageCame_ = false;
    size_t warmedCharacters_ = 0;  // bytes of the common characters laid out and drawn
    WebPageImages images_;
    bool imagesChanged_ = false;
    PageStyleSheets sheets_;
    std::set<std::string> askedSheets_;
    bool sheetsChanged_ = false;
    bool loadWaitsForSheets_ = false;
    bool sheetsLate_ = false;
    std::vector<PageMessage> drawsWaiting_;  // asked while the load waits for its sheets
    uint32_t waitingRequests_ = 0;           // answers owed for pictures and sheets not laid out yet
    double lastLayoutSeconds_ = 0;           // processor time of the latest layout (both of a scaled-to-fit one)
    std::unique_ptr<WebPageLayout> layout_;
    BandMappings bandMappings_;
    uint64_t generation_ = 0;
    uint64_t loadGeneration_ = 0;  // of the layout the load made
};
