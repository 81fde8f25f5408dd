#include "support/DocumentFixtures.h"

#include <cstdio>
#include <random>

namespace {

const std::string kFontResource = "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>";

std::string streamObject(const std::string& dictionary, const std::string& bytes) {
    return "<< " + dictionary + " /Length " + std::to_string(bytes.size()) + " >>\nstream\n" + bytes + "\nendstream";
}

std::string textContents(const std::string& text) { return "BT /F1 36 Tf 72 700 Td (" + text + ") Tj ET"; }

const std::string kText = textContents("Page text here");

std::string pageObject(const std::string& resources, const std::string& contents) {
    return "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << " + resources + " >> /Contents " +
           contents + " >>";
}

// 1 the catalogue, 2 the page tree, 3 the contents, 4 the page.
std::vector<std::string> onePage(const std::string& contents) {
    return {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
            streamObject("", contents), pageObject(kFontResource, "3 0 R")};
}

// The objects numbered from 1 after `header`, and where each begins.
struct Body {
    std::string bytes;
    std::vector<size_t> offsets;
};

Body bodyOf(const std::string& header, const std::vector<std::string>& objects) {
    Body body{header, {}};
    for (size_t number = 1; number <= objects.size(); ++number) {
        body.offsets.push_back(body.bytes.size());
        body.bytes += std::to_string(number) + " 0 obj\n" + objects[number - 1] + "\nendobj\n";
    }
    return body;
}

// The cross-reference table of objects 1... at `offsets`, the trailer (the catalogue as root) and `startxref`.
std::string trailerOf(const std::vector<size_t>& offsets, size_t startxref) {
    std::string table = "0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        table += entry;
    }
    const std::string count = std::to_string(offsets.size() + 1);
    return "xref\n0 " + count + "\n" + table + "trailer\n<< /Size " + count + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(startxref) + "\n%%EOF\n";
}

}  // namespace

namespace DocumentFixture {

DocumentFixturePage textPage(const std::string& text) { return {textContents(text), ""}; }

DocumentFixturePage strokesPage(size_t strokes) {
    std::string contents = "20 w 0.5 G ";
    contents.reserve(contents.size() + strokes * 19 + kText.size());
    for (size_t i = 0; i < strokes; ++i) contents += "0 0 m 595 842 l S\n";
    return {contents + kText, ""};
}

DocumentFixturePage brokenDashPage() { return {"[0 0] 0 d 0 0 m 100 100 l S " + kText, ""}; }

DocumentFixturePage noisePicturePage(int width, int height) {
    std::mt19937 random(static_cast<unsigned>(width * 31 + height));
    std::string pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, '\0');
    for (char& byte : pixels) byte = static_cast<char>(random());
    const std::string dictionary = "/Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
                                   std::to_string(height) + " /ColorSpace /DeviceRGB /BitsPerComponent 8";
    return {"q 595 0 0 842 0 0 cm /Im0 Do Q " + kText, streamObject(dictionary, pixels)};
}

std::string pdfOf(const std::vector<DocumentFixturePage>& pages) {
    // 1 the catalogue, 2 the page tree, then per page: its image (if any), its contents and the page itself.
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (const DocumentFixturePage& page : pages) {
        std::string resources = kFontResource;
        if (!page.image.empty()) {
            objects.push_back(page.image);
            resources += " /XObject << /Im0 " + std::to_string(objects.size()) + " 0 R >>";
        }
        objects.push_back(streamObject("", page.contents));
        const std::string contents = std::to_string(objects.size());
        objects.push_back(pageObject(resources, contents + " 0 R"));
        kids += std::to_string(objects.size()) + " 0 R ";
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
    const Body body = bodyOf("%PDF-1.5\n", objects);
    return body.bytes + trailerOf(body.offsets, body.bytes.size());
}

std::vector<DocumentFixtureFile> repairablePDFs() {
    const std::string potato = textContents("Potato");
    const std::string hello = textContents("Hello PDF-world!");
    std::vector<DocumentFixtureFile> files;

    // The contents' entry points at the catalogue.
    Body body = bodyOf("%PDF-1.5\n", onePage(potato));
    std::vector<size_t> offsets = body.offsets;
    offsets[2] = offsets[0];
    files.push_back({"bad-xref-entry.pdf", "Potato", body.bytes + trailerOf(offsets, body.bytes.size())});

    // The contents' length is given short: the stream runs to its "endstream".
    std::vector<std::string> objects = onePage(hello);
    objects[2] = "<< /Length 12 >>\nstream\n" + hello + "\nendstream";
    body = bodyOf("%PDF-1.5\n", objects);
    files.push_back({"wrong-length.pdf", "Hello PDF-world!", body.bytes + trailerOf(body.offsets, body.bytes.size())});

    // startxref points past the table.
    body = bodyOf("%PDF-1.5\n", onePage(potato));
    files.push_back({"wrong-startxref.pdf", "Potato", body.bytes + trailerOf(body.offsets, body.bytes.size() + 40)});

    // An update appended to a whole document replaces its contents; the update's table places them wrongly.
    body = bodyOf("%PDF-1.5\n", onePage(textContents("Tomato")));
    const std::string original = body.bytes + trailerOf(body.offsets, body.bytes.size());
    // (The new contents end in a comment long enough to hide the original's startxref from a reader looking for the
    // last one within the file's last 24 KB.)
    const std::string update = "3 0 obj\n" + streamObject("", hello + "\n%" + std::string(30000, '-')) + "\nendobj\n";
    char entry[48];
    std::snprintf(entry, sizeof entry, "xref\n3 1\n%010zu 00000 n \n", original.size() + 3);
    files.push_back({"broken-incremental-update.pdf", "Hello PDF-world!",
                     original + update + entry + "trailer\n<< /Size 5 /Root 1 0 R /Prev " +
                         std::to_string(body.bytes.size()) + " >>\nstartxref\n" +
                         std::to_string(original.size() + update.size()) + "\n%%EOF\n"});

    // The contents are three streams that part operators from their operands.
    const std::vector<std::string> split = {"BT /F1 36", "Tf 72 700 Td (Potato)", "Tj ET"};
    objects = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [6 0 R] /Count 1 >>"};
    for (const std::string& part : split) objects.push_back(streamObject("", part));
    objects.push_back(pageObject(kFontResource, "[3 0 R 4 0 R 5 0 R]"));
    body = bodyOf("%PDF-1.5\n", objects);
    files.push_back({"split-tokens.pdf", "Potato", body.bytes + trailerOf(body.offsets, body.bytes.size())});

    // The file ends in the middle of an update's table, after its new contents.
    files.push_back({"premature-end.pdf", "Hello PDF-world!", original + update + "xref\n3 1\n00000"});
    return files;
}

std::string largePDF(size_t bytes, int pages) {
    constexpr int kWidth = 2000;
    const int height = static_cast<int>(bytes / static_cast<size_t>(pages) / (kWidth * 3));
    std::vector<DocumentFixturePage> all;
    for (int page = 0; page < pages; ++page) all.push_back(noisePicturePage(kWidth, height));
    return pdfOf(all);
}

}  // namespace DocumentFixture
