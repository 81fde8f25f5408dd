#pragma once
#include <memory>

#include "PDFPageReader.h"
#include "UIKit/PageMessage.h"

class PageServer;

// The page process's answers about one PDF:
//   PDFOpen (the file's bytes as payload) -> PDFOpened {"pages": [[width, height], ...]} in points (the first
//     PDFDocumentProcess::kMaximumPages), or PDFFailed
//     when the bytes are no readable PDF with a page;
//   PDFDraw {"page", "pixelWidth", "pixelHeight"} with shared memory of that many ARGB32 pixels -> PDFDrawn
//     {"page", "drawn"}: the page is drawn on white, stretched to the pixel size, into that memory.
class PDFPageService {
public:
    // Takes the PDF requests of the server.
    void serve(PageServer& server);

    PageMessage open(const PageMessage& request);
    PageMessage draw(const PageMessage& request);

private:
    bool drawInto(int fd, int page, int pixelWidth, int pixelHeight) const;

    std::unique_ptr<PDFPageReader> reader_;
};
