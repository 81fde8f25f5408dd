#pragma once
#include <memory>
#include <string>

typedef struct _PopplerDocument PopplerDocument;
typedef struct _cairo_surface cairo_surface_t;

// A PDF read with poppler from bytes it was handed (the page process opens no files). It answers the number
// of pages and their sizes, and draws a page into an image surface.
class PDFPageReader {
public:
    struct PageSize {
        double width = 0;  // points
        double height = 0;
    };

    // nullptr unless the bytes are a readable PDF with at least one page.
    static std::unique_ptr<PDFPageReader> open(const std::string& bytes);

    explicit PDFPageReader(PopplerDocument* document);
    ~PDFPageReader();
    PDFPageReader(const PDFPageReader&) = delete;
    PDFPageReader& operator=(const PDFPageReader&) = delete;

    int pageCount() const { return pageCount_; }
    // The page's size in points; zero for an index out of range or a page poppler cannot read.
    PageSize pageSize(int index) const;
    // Draws the page on white, stretched to the whole of the ARGB32 image surface `target`. False, leaving the
    // surface as it was, for an index out of range or a page of no size.
    bool drawPage(int index, cairo_surface_t* target) const;

private:
    PopplerDocument* document_;
    int pageCount_ = 0;
};
