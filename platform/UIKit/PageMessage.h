#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Foundation/NSJSONSerialization.h"
#include "UniqueFd.h"

// One message between the app and a page process (PageProcess, the program carivo-pages): its kind, a
// small JSON object of named values, a payload of bytes (a page, a page's text) and at most kMaximumDescriptors
// descriptors (shared memory for pixels). A message the app sends is a request owed an answer, or told (owed
// nothing); a message a page process sends answers one or more requests (`answers`), so the app knows what is still
// owed, or is an event (answers 0).
//
//     PageMessage request{PageMessageKind::WebLoad};
//     request.header["width"] = 375;
//     request.payload = bytes;
//     process->send(std::move(request));
struct PageMessage {
    // The largest body of a form a page sends (WebNavigate's payload); a larger form is not sent.
    static constexpr size_t kMaximumFormBytes = size_t{1024} * 1024;
    static constexpr size_t kMaximumHeaderBytes = size_t{16} * 1024 * 1024;
    static constexpr size_t kMaximumPayloadBytes = size_t{64} * 1024 * 1024;
    static constexpr size_t kMaximumDescriptors = 4;

    uint32_t kind = 0;
    JSON header = JSON::object();
    std::string payload;
    std::vector<UniqueFd> descriptors;
    uint32_t answers = 0;  // how many requests this answers (set by the page process's server)

    PageMessage() = default;
    explicit PageMessage(uint32_t kind) : kind(kind) {}
};

// The kinds of messages. Web pages 1-99, PDF documents 100-199; an answer may be of any kind.
namespace PageMessageKind {
// Answered by a page process to a request of a kind it does not know, or that it could not read.
constexpr uint32_t Refused = 0xffff;
// Answered with the same header and payload: whether a process is up and serving.
constexpr uint32_t Echo = 0xfffe;
// Web pages (see WebPageService for what each carries). A request marked "told" is owed no answer; a message marked
// "event" answers nothing (it is sent with `answers` 0).
constexpr uint32_t WebLoad = 1;            // the document's address, type and bytes -> WebLoaded or WebFailed
constexpr uint32_t WebViewport = 2;        // told: the view's size in points and the screen's scale
constexpr uint32_t WebBuffers = 3;         // told: shared memory for the frames (SharedPixels)
constexpr uint32_t WebBufferReturned = 4;  // told: a frame's memory is free again
constexpr uint32_t WebInput = 5;           // told: a touch, a wheel turn or a pinch
constexpr uint32_t WebElementFrame = 6;    // where an element is on the screen -> WebElement
constexpr uint32_t WebText = 7;            // told: text typed or pasted into the page's focused field, or composed
constexpr uint32_t WebKey = 8;             // told: a key pressed in the page's focused field
constexpr uint32_t WebLoaded = 51;         // the page loaded: its title and text
constexpr uint32_t WebFailed = 52;         // the page could not be loaded
constexpr uint32_t WebFrame = 53;          // event: a frame drawn into one of the buffers
constexpr uint32_t WebTitle = 54;          // event: the page's title changed
constexpr uint32_t WebNavigate = 55;       // event: the page asks to go to another address (a link, a form, a script)
constexpr uint32_t WebElement = 56;        // the element's frame, if it is there
constexpr uint32_t WebLayout = 57;         // event: how far the page scrolls, where its scroll and fixed boxes are
constexpr uint32_t WebFocus = 58;          // event: whether a field of the page has the focus, and where it is
// PDF documents (see PDFPageService for what each carries).
constexpr uint32_t PDFOpen = 100;    // the file (its descriptor) -> PDFOpened or PDFFailed
constexpr uint32_t PDFDraw = 101;    // a page into the shared memory given -> PDFDrawn
constexpr uint32_t PDFOpened = 151;  // the pages' sizes
constexpr uint32_t PDFFailed = 152;  // no readable PDF with a page
constexpr uint32_t PDFDrawn = 153;   // the page is drawn (or not)
}  // namespace PageMessageKind
