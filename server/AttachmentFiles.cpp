/*
 * Serves generated attachments. A path is first checked component by component; then a .pdf path
 * gets a one-page Cairo drawing seeded from a hash of the path, and a .txt path gets a fixed
 * procurement notice that names the file. file() renders again on each call, while fileSize()
 * keeps each path's length in a map behind a mutex. That cached size stays right as long as
 * rendering gives the same bytes for the same path.
 */
#include "AttachmentFiles.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cstdint>
#include <map>
#include <mutex>
#include <sstream>

namespace {

// Only ASCII letters, digits, '-', '_' and '.' pass, so slashes, spaces, backslashes and
// multi-byte characters are refused.
bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
}

// Strictly longer: a path that is just ".pdf" does not count as ending in it.
bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Cairo's write callback: each chunk is appended to the std::string passed as closure, and success
// is always reported.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The last component: "a/b/report.txt" gives "report.txt"; a path without '/' is returned whole.
std::string fileName(const std::string& relativePath) {
    auto slash = relativePath.rfind('/');
    return slash == std::string::npos ? relativePath : relativePath.substr(slash + 1);
}

std::string textDocument(const std::string& relativePath) {
    std::ostringstream text;
    text << "项目公示附件：" << fileName(relativePath) << "\n\n"
         << "物资清单\n"
         << "序号  物资名称  数量  单价（元）  金额（元）\n"
         << "1  课桌椅  40 套  260  10400\n"
         << "2  图书  600 册  25  15000\n"
         << "3  文具包  300 份  35  10500\n"
         << "4  冬季校服  300 套  120  36000\n"
         << "5  体育器材  1 批  8000  8000\n"
         << "6  净水设备  2 台  4500  9000\n"
         << "7  营养午餐  6000 份  8  48000\n"
         << "8  运输费用  1 项  3600  3600\n"
         << "9  教学用电脑  10 台  3200  32000\n"
         << "10  投影设备  2 套  5600  11200\n"
         << "11  学生床铺被褥  120 套  180  21600\n"
         << "12  厨房炊具  1 批  6800  6800\n"
         << "13  医药箱及常用药品  20 套  150  3000\n"
         << "14  志愿者交通补贴  30 人次  80  2400\n"
         << "合计：217500 元\n\n"
         << "采购方式：公开询价，三家以上供应商比价。\n"
         << "验收情况：全部物资已由受助学校签收，验收单据存档备查。\n"
         << "发放情况：物资已于开学前全部发放到学生手中，发放名单在学校公示栏公示七天。\n"
         << "本文件由公益项目执行方提供，用于向捐赠人公示善款的使用情况。\n"
         << "如有疑问，请通过平台的帮助页面联系我们。\n";
    return text.str();
}

}  // namespace

bool AttachmentFiles::isSafePath(const std::string& relativePath) {
    if (relativePath.empty() || relativePath.size() > 200) return false;
    std::istringstream components(relativePath);
    std::string component;
    size_t count = 0;
    // getline splits on '/', so "a//b" and "/a" yield an empty component and are refused. A
    // trailing '/' yields no empty last piece here, hence the separate check of the last character
    // below.
    while (std::getline(components, component, '/')) {
        ++count;
        if (component.empty() || component == "." || component == "..") return false;
        for (char c : component) {
            if (!isNameCharacter(c)) return false;
        }
    }
    return count > 0 && relativePath.back() != '/';
}

std::optional<ServedFile> AttachmentFiles::file(const std::string& relativePath) {
    if (!isSafePath(relativePath)) return std::nullopt;
    // Only the lowercase extension decides: "x.pdf" renders, while "x.PDF" or "x.png" is not
    // served.
    if (endsWith(relativePath, ".pdf")) return ServedFile{renderPDF(relativePath), "application/pdf"};
    if (endsWith(relativePath, ".txt")) return ServedFile{textDocument(relativePath), "text/plain; charset=utf-8"};
    return std::nullopt;
}

size_t AttachmentFiles::fileSize(const std::string& relativePath) {
    static std::mutex mutex;
    static std::map<std::string, size_t> sizes;
    // One lock covers both lookup and rendering, so concurrent first requests for a path render it
    // once; requests for other paths wait meanwhile.
    std::lock_guard<std::mutex> lock(mutex);
    auto known = sizes.find(relativePath);
    if (known != sizes.end()) return known->second;
    auto served = file(relativePath);
    // A path that serves nothing is cached as 0 as well, so it is not rendered again.
    const size_t size = served ? served->body.size() : 0;
    sizes.emplace(relativePath, size);
    return size;
}

std::string AttachmentFiles::renderPDF(const std::string& seedText) {
    // XOR-then-multiply hash over the bytes (the 64-bit FNV-1a form); the same text always gives
    // the same seed and so the same drawing.
    uint64_t seed = 1469598103934665603ULL;
    for (unsigned char byte : seedText) seed = (seed ^ byte) * 1099511628211ULL;

    std::string bytes;
    // A5 size in PDF points.
    const double width = 420, height = 595;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendBytes, &bytes, width, height);
    // A fixed date keeps the bytes, and so the size the notices give, the same on every request.
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "2016-01-01T00:00:00Z");
    cairo_t* cr = cairo_create(surface);
    // A report-like page: a coloured header, then grey lines standing for text.
    cairo_set_source_rgb(cr, 0.85, 0.25 + static_cast<double>(seed % 40) / 100.0, 0.2);
    cairo_rectangle(cr, 0, 0, width, 70);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
    for (int line = 0; line < 18; ++line) {
        const double lineWidth = 260 + static_cast<double>((seed >> (line % 16)) % 80);
        cairo_rectangle(cr, 40, 100 + line * 24, lineWidth, 8);
        cairo_fill(cr);
    }
    cairo_show_page(cr);
    cairo_destroy(cr);
    // Finishing flushes the remaining PDF bytes through appendBytes before `bytes` is returned.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return bytes;
}
