#include "support/DocumentFixtures.h"

#include <cstdio>
#include <random>

namespace {

const std::string kText = "BT /F1 36 Tf 72 700 Td (Page text here) Tj ET";

std::string streamObject(const std::string& dictionary, const std::string& bytes) {
    return "<< " + dictionary + " /Length " + std::to_string(bytes.size()) + " >>\nstream\n" + bytes + "\nendstream";
}

}  // namespace

namespace DocumentFixture {

DocumentFixturePage textPage() { return {kText, ""}; }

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
        std::string resources = "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>";
        if (!page.image.empty()) {
            objects.push_back(page.image);
            resources += " /XObject << /Im0 " + std::to_string(objects.size()) + " 0 R >>";
        }
        objects.push_back(streamObject("", page.contents));
        const std::string contents = std::to_string(objects.size());
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << " + resources +
                          " >> /Contents " + contents + " 0 R >>");
        kids += std::to_string(objects.size()) + " 0 R ";
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
    std::string pdf = "%PDF-1.5\n";
    std::string table = "0000000000 65535 f \n";
    for (size_t number = 1; number <= objects.size(); ++number) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", pdf.size());
        table += entry;
        pdf += std::to_string(number) + " 0 obj\n" + objects[number - 1] + "\nendobj\n";
    }
    const std::string count = std::to_string(objects.size() + 1);
    const size_t start = pdf.size();
    return pdf + "xref\n0 " + count + "\n" + table + "trailer\n<< /Size " + count + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(start) + "\n%%EOF\n";
}

std::string largePDF(size_t bytes, int pages) {
    constexpr int kWidth = 2000;
    const int height = static_cast<int>(bytes / static_cast<size_t>(pages) / (kWidth * 3));
    std::vector<DocumentFixturePage> all;
    for (int page = 0; page < pages; ++page) all.push_back(noisePicturePage(kWidth, height));
    return pdfOf(all);
}

}  // namespace DocumentFixture
