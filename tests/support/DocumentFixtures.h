#pragma once
#include <cstddef>
#include <string>
#include <vector>

// PDFs made at run time for the tests and benchmarks of the document preview (none is kept in the tree). Every
// page is A4 (595 × 842 points); a page of text says "Page text here" in black near its top left.
struct DocumentFixturePage {
    std::string contents;  // the page's content stream
    std::string image;     // an image XObject named /Im0 (its dictionary and stream), or none
};

struct DocumentFixtureFile {
    std::string name;
    std::string text;  // what its one page says, in 36-point black near its top left
    std::string bytes;
};

namespace DocumentFixture {
// The content of a page of text: `text` in black near its top left.
DocumentFixturePage textPage(const std::string& text = "Page text here");
// A page of `strokes` wide strokes across it, then text: each costs poppler some 80 µs to draw, so 250,000 of
// them run past a page's processor allowance.
DocumentFixturePage strokesPage(size_t strokes);
// A page that sets a dash pattern of zero lengths before its text: cairo's context ends in an error state there,
// and nothing drawn after it shows.
DocumentFixturePage brokenDashPage();
// A page filled by a `width` × `height` picture of noise (stored as it is, so the file grows by its size), then
// text.
DocumentFixturePage noisePicturePage(int width, int height);

// The document of the pages, with a true cross-reference table.
std::string pdfOf(const std::vector<DocumentFixturePage>& pages);
// Damaged documents of one page that poppler repairs as it reads them (a table entry pointing into another object,
// a table too short, a wrong startxref, an update whose table is wrong, contents split mid-token across streams, a
// file that ends after its page) and then draws.
std::vector<DocumentFixtureFile> repairablePDFs();
// `pages` pages of noise pictures making a document of about `bytes` bytes.
std::string largePDF(size_t bytes, int pages);
}  // namespace DocumentFixture
