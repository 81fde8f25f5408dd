#pragma once
#include <memory>

#include "PDFPageReader.h"
#include "UIKit/PageMessage.h"

class PageServer;

// The page process's answers about one PDF:
//   PDFOpen + the file's descriptor (opened to read) -> PDFOpened {"pages": [[width, height], ...]} in points (the
//   first
//     PDFDocumentProcess::kMaximumPages; [0, 0] for a page that cannot be loaded), or PDFFailed when the
//     file is no readable PDF with a page, of at most PDFDocumentProcess::kMaximumBytes, or none of its pages can
//     be loaded;
//   PDFDraw {"page", "pixelWidth", "pixelHeight"} + shared memory of that size (SharedPixels) -> PDFDrawn
//     {"page", "drawn"}: the page is drawn on white, stretched to the pixel size, into that memory ("drawn" only
//     when its drawing succeeded).
//
//     PDFPageService pdf(server);   // in main(), before server.run()
class PDFPageService {
public:
    explicit PDFPageService(PageServer& server);

private:
    PageMessage open(PageMessage request);
    PageMessage draw(PageMessage request) const;

    std::unique_ptr<PDFPageReader> reader_;
};
