#pragma once
#include <cstdint>
#include <memory>

#include "UIKit/UniqueFd.h"

typedef struct _PopplerDocument PopplerDocument;
typedef struct _cairo_surface cairo_surface_t;

// A PDF read with poppler from a file the app opened and handed over (the page process opens no files). The file
// is mapped, not copied: its pages cost the process's memory, its bytes do not. It answers the number of pages and
// their sizes, and draws a page into an image surface.
class PDFPageReader {
public:
    struct PageSize {
        double width = 0;  // points
        double height = 0;
    };

    // nullptr unless `file` is a regular file of at most `maximumBytes` that is a readable PDF with at least one
    // page.
    static std::unique_ptr<PDFPageReader> open(UniqueFd file, uint64_t maximumBytes);

    explicit PDFPageReader(PopplerDocument* document);
    ~PDFPageReader();
    PDFPageReader(const PDFPageReader&) = delete;
    PDFPageReader& operator=(const PDFPageReader&) = delete;

    int pageCount() const { return pageCount_; }
    // The page's size in points; zero for an index out of range or a page poppler cannot read.
    PageSize pageSize(int index) const;
    // Draws the page on white, stretched to the whole of the ARGB32 image surface `target`. True only when the
    // drawing succeeded: false for an index out of range, a page poppler gives none of or of no size, or a drawing
    // cairo ended in an error state (a picture too large for its memory, a dash of zero length, say). What poppler
    // logs while it repairs a damaged file does not fail the page.
    bool drawPage(int index, cairo_surface_t* target) const;

private:
    PopplerDocument* document_;
    int pageCount_ = 0;
};
