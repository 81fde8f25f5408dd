#pragma once
#include <memory>
#include <string>

#include "CGGeometry.h"
#include "Foundation/NSObject.h"

class UIImage;
typedef struct _PopplerDocument PopplerDocument;

// A PDF file read with poppler, which is opened when the first document is (its dozens of libraries do
// not load with the app). Pages are drawn one at a time into pictures.
class PDFDocument : public NSObject {
public:
    // nullptr when poppler cannot be opened or the file is no readable PDF with at least one page.
    static std::shared_ptr<PDFDocument> documentWithContentsOfFile(const std::string& path);

    explicit PDFDocument(PopplerDocument* document);
    ~PDFDocument() override;
    PDFDocument(const PDFDocument&) = delete;
    PDFDocument& operator=(const PDFDocument&) = delete;

    int pageCount() const { return pageCount_; }
    // The page's size in points (zero for a page index out of range).
    CGSize pageSize(int index) const;
    // The page drawn on white at `width` points wide (its height in proportion) and the given scale; a
    // picture that would exceed the image size limit is drawn smaller. nullptr out of range.
    std::shared_ptr<UIImage> imageOfPage(int index, double width, double scale) const;

private:
    PopplerDocument* document_;
    int pageCount_ = 0;
};
