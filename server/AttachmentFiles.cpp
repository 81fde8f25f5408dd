#include "AttachmentFiles.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdint>
#include <sstream>

namespace {

bool isNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::string fileName(const std::string& relativePath)
{
    auto slash = relativePath.rfind('/');
    return slash == std::string::npos ? relativePath : relativePath.substr(slash + 1);
}

std::string textDocument(const std::string& relativePath)
{
    std::ostringstream text;
    text << "项目公示附件：" << fileName(relativePath) << "\n\n"
         << "本文件由公益项目执行方提供，用于向捐赠人公示善款的使用情况。\n"
         << "如有疑问，请通过平台的帮助页面联系我们。\n";
    return text.str();
}

}  // namespace

bool AttachmentFiles::isSafePath(const std::string& relativePath)
{
    if (relativePath.empty() || relativePath.size() > 200)
        return false;
    std::istringstream components(relativePath);
    std::string component;
    size_t count = 0;
    while (std::getline(components, component, '/')) {
        ++count;
        if (component.empty() || component == "." || component == "..")
            return false;
        for (char c : component) {
            if (!isNameCharacter(c))
                return false;
        }
    }
    return count > 0 && relativePath.back() != '/';
}

std::optional<ServedFile> AttachmentFiles::file(const std::string& relativePath)
{
    if (!isSafePath(relativePath))
        return std::nullopt;
    if (endsWith(relativePath, ".pdf"))
        return ServedFile {renderPDF(relativePath), "application/pdf"};
    if (endsWith(relativePath, ".txt"))
        return ServedFile {textDocument(relativePath), "text/plain; charset=utf-8"};
    return std::nullopt;
}

std::string AttachmentFiles::renderPDF(const std::string& seedText)
{
    uint64_t seed = 1469598103934665603ULL;
    for (unsigned char byte : seedText)
        seed = (seed ^ byte) * 1099511628211ULL;

    std::string bytes;
    const double width = 420, height = 595;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendBytes, &bytes, width, height);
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
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return bytes;
}
