#pragma once
#include <cstdint>
#include <memory>
#include <string>

typedef struct _PopplerDocument PopplerDocument;

// A PDF read with poppler from bytes it was handed (the page process opens no files). It answers the number
// of pages and their sizes, and draws a page into a buffer of ARGB32 pixels.
class PDFPageReader {
public:
    // A drawn page has pixels, and no side longer than the app's pictures may have.
    static bool isDrawableSize(int pixelWidth, int pixelHeight);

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
    // Draws the page on white, stretched to pixelWidth × pixelHeight, into `pixels` (ARGB32, rows of
    // pixelWidth). False, leaving the pixels as they were, for an index out of range or a size that is not drawable.
    bool drawPage(int index, int pixelWidth, int pixelHeight, uint32_t* pixels) const;

private:
    PopplerDocument* document_;
    int pageCount_ = 0;
};
