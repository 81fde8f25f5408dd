#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CGGeometry.h"
#include "PageMessage.h"

class PageProcess;
class SharedPixels;
class UIImage;

// A PDF opened in a page process of its own (poppler never runs in the app): the file is opened off the main
// thread and its descriptor handed over (its bytes never pass through the app), the app learns the pages' sizes,
// and asks for pages drawn at a width, whose pixels arrive through shared memory. Nothing here waits: the
// answers come on the main queue. The process ends (SIGKILL) when this goes.
//
// One page costs one page: a page that fails to draw, or whose process ends while drawing it (a limit, a crash),
// has failed for good, and the pages after it are drawn by a fresh process that opens the file again (so does a
// page asked for after the process ended between pages). A page of no size among pages with one takes its
// neighbour's size and fails to draw.
//
// `failed` runs at most once: when the file is not a regular one of at most kMaximumBytes, is no readable PDF with
// a page or none of its pages has a size, when its process ends while opening it, or when every page has failed
// to draw (none drawn). Main thread only.
class PDFDocumentProcess : public std::enable_shared_from_this<PDFDocumentProcess> {
public:
    using PageHandler = std::function<void(std::shared_ptr<UIImage>)>;
    // Pages past this many are not shown (nor sized by the process).
    static constexpr int kMaximumPages = 10000;
    // Files larger than this are not opened.
    static constexpr uint64_t kMaximumBytes = uint64_t{64} * 1024 * 1024;

    // Starts opening the file at `path` (not through a symbolic link); `opened` runs once its pages are known.
    static std::shared_ptr<PDFDocumentProcess> open(const std::string& path, std::function<void()> opened,
                                                    std::function<void()> failed);
    ~PDFDocumentProcess();
    PDFDocumentProcess(const PDFDocumentProcess&) = delete;
    PDFDocumentProcess& operator=(const PDFDocumentProcess&) = delete;

    bool isOpen() const { return !pageSizes_.empty() && !hasFailed_; }
    int pageCount() const { return static_cast<int>(pageSizes_.size()); }
    // The page's size in points (zero out of range).
    CGSize pageSize(int index) const;
    // Whether the page's drawing has failed (it is not asked for again).
    bool hasFailedToDraw(int index) const;
    // The id of the page process (-1 once it has ended).
    int processId() const;

    // The pixel size of a page drawn `width` points wide at `scale`: its height in proportion, smaller where a
    // side would pass the image size limit.
    static std::pair<int, int> pixelSizeOf(CGSize page, double width, double scale);
    // Asks for the page drawn `width` points wide at `scale`; `handler` gets the picture (nullptr when the
    // page could not be drawn) unless the request is cancelled first. Pages are drawn one at a time, in
    // the order asked. Returns the request (0 when the page cannot be asked for, a page that failed among them).
    uint64_t drawPage(int index, double width, double scale, PageHandler handler);
    void cancel(uint64_t request);

private:
    struct Draw {
        uint64_t request = 0;
        int index = 0;
        int pixelWidth = 0;
        int pixelHeight = 0;
        double scale = 1;
        PageHandler handler;
        std::shared_ptr<SharedPixels> pixels;  // what the process draws into
    };

    PDFDocumentProcess(std::function<void()> opened, std::function<void()> failed);
    void openInProcess(UniqueFd file);
    void startProcess();
    void receive(PageMessage answer);
    void processEnded();
    void readPages(const PageMessage& answer);
    void finishDraw(const PageMessage& answer);
    void deliver(Draw draw);
    void sendNextDraw();
    void recordDraw(int index, bool drawn);
    void fail();

    UniqueFd file_;
    std::shared_ptr<PageProcess> process_;  // nullptr between a process that ended and the next page asked for
    bool processIsOpening_ = false;         // its answer to the file's opening still to come
    std::function<void()> opened_;
    std::function<void()> failed_;
    bool hasFailed_ = false;
    std::vector<CGSize> pageSizes_;
    std::vector<bool> pageFailed_;  // per page, whether its drawing has failed
    int pagesFailed_ = 0;
    bool anyPageDrawn_ = false;
    uint64_t lastRequest_ = 0;
    std::deque<Draw> waiting_;
    std::optional<Draw> drawing_;
    std::map<uint64_t, PageHandler> delivering_;  // pages drawn, their pictures being copied
};
