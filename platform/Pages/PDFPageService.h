#pragma once
#include <memory>

#include "PDFPageReader.h"
#include "UIKit/PageMessage.h"

class PageServer;

// The page process's answers about one PDF:
//   PDFOpen (the file's bytes as payload) -> PDFOpened {"pages": [[width, height], ...]} in points (the first
//     PDFDocumentProcess::kMaximumPages; [0, 0] for a page that cannot be loaded), or PDFFailed when the bytes
//     are no readable PDF with a page or none of its pages can be loaded;
//   PDFDraw {"page", "pixelWidth", "pixelHeight"} + shared memory of that size (SharedPixels) -> PDFDrawn
//     {"page", "drawn"}: the page is drawn on white, stretched to the pixel size, into that memory.
//
//     PDFPageService pdf(server);   // in main(), before server.run()
class PDFPageService {
public:
    explicit PDFPageService(PageServer& server);

private:
    PageMessage open(const PageMessage& request);
    PageMessage draw(PageMessage request) const;

    std::unique_ptr<PDFPageReader> reader_;
};
