/*
 * Serves two fixed HTML pages by exact path. Each page is built once, on first use, into a
 * function-local static and returned by reference; any other path gives no page.
 */
#include "WebPages.h"

namespace {

// Puts the title in both <title> and <h1> and declares UTF-8 with a device-width viewport, which
// the Chinese text and the app's web screens need.
std::string pageHTML(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           title + "</title>\n</head>\n<body>\n<h1>" + title + "</h1>\n" + body + "</body>\n</html>\n";
}

const std::string& helpPage() {
    static const std::string html =
        pageHTML("帮助中心",
                 "<h2>如何捐款？</h2>\n<p>在项目详情页点击“我要支持”，选择金额和支付方式即可完成捐款。</p>\n"
                 "<h2>善款去了哪里？</h2>\n<p>每个项目都会定期发布项目进展，公示善款的使用情况。</p>\n"
                 "<h2>可以开发票吗？</h2>\n<p>捐赠收据由项目执行机构开具，请在项目进展中查看联系方式。</p>\n"
                 "<h2>联系我们</h2>\n<p>客服邮箱：help@carivo.example</p>\n"
                 "<p>更多介绍见<a href=\"/about.html\">关于我们</a>。</p>\n");
    return html;
}

const std::string& aboutPage() {
    static const std::string html =
        pageHTML("关于我们",
                 "<p>Carivo 是一个连接爱心人士与公益项目的平台，让每一份善意都被看见。</p>\n"
                 "<p>我们与各地的公益机构和基金会合作，项目信息和善款去向全程公开。</p>\n"
                 "<p>版本 1.0</p>\n");
    return html;
}

}  // namespace

// Matching is exact, so a path with a query string or other letter case gets nullopt.
std::optional<ServedFile> WebPages::page(const std::string& path) {
    if (path == "/help.html") return ServedFile{helpPage(), "text/html; charset=utf-8"};
    if (path == "/about.html") return ServedFile{aboutPage(), "text/html; charset=utf-8"};
    return std::nullopt;
}
