#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Foundation/NSJSONSerialization.h"
#include "UniqueFd.h"

// One message between the app and a page process (PageProcess, the program carivo-pages): its kind, a
// small JSON object of named values, a payload of bytes (a page, a picture, a page's text) and at most
// kMaximumDescriptors descriptors (shared memory for pixels). Every message the app sends is a request; every
// message a page process sends answers one or more of them (`answers`), so the app knows what is still owed.
//
//     PageMessage request{PageMessageKind::WebLoad};
//     request.header["width"] = 375;
//     request.payload = bytes;
//     process->send(std::move(request));
struct PageMessage {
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
// Web pages (see WebPageView for what each carries).
constexpr uint32_t WebLoad = 1;             // the page's bytes, address, width... -> WebLayout or WebFailed
constexpr uint32_t WebResize = 2;           // a new width -> WebLayout
constexpr uint32_t WebPicture = 3;          // a picture's bytes -> WebLayout (one for the pictures that came together)
constexpr uint32_t WebDraw = 4;             // a band of the page into the shared memory given -> WebDrawn
constexpr uint32_t WebPrepare = 5;          // band memory to map ahead of a page -> WebPrepared
constexpr uint32_t WebStyleSheet = 6;       // a style sheet's bytes, or that it failed -> WebLayout or WebStyleSheets
constexpr uint32_t WebStyleSheetsLate = 7;  // the page waits no longer for its sheets -> WebLayout
constexpr uint32_t WebLayout = 51;          // the page's size, links, elements and pictures
constexpr uint32_t WebFailed = 52;          // the page could not be shown
constexpr uint32_t WebDrawn = 53;           // the band is drawn (or not, for a layout no longer current)
constexpr uint32_t WebPrepared = 54;        // the memory is mapped
constexpr uint32_t WebStyleSheets = 55;     // style sheets the page names, asked for while its load waits for them
// PDF documents (see PDFPageService for what each carries).
constexpr uint32_t PDFOpen = 100;    // the file (its descriptor) -> PDFOpened or PDFFailed
constexpr uint32_t PDFDraw = 101;    // a page into the shared memory given -> PDFDrawn
constexpr uint32_t PDFOpened = 151;  // the pages' sizes
constexpr uint32_t PDFFailed = 152;  // no readable PDF with a page
constexpr uint32_t PDFDrawn = 153;   // the page is drawn (or not)
}  // namespace PageMessageKind
