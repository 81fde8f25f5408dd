/*
 * Parses a page's HTML into a litehtml document and lays it out to a given width, owning both the
 * document and the WebPageContainer that answers it. make sets up the container first: base
 * address, viewport, pictures already fetched and style sheets. This comes first because parsing
 * and rendering query the container for fonts, pictures and sheets. What was missing is then read
 * back through requestedImages and wantedStyleSheets. Every document shares one context holding
 * the default style sheet. draw paints an area of the laid-out page into a cairo context.
 */
#include "WebPageLayout.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "WebPageContainer.h"

namespace {

// What a browser shows of HTML's elements before a page's own styles: block elements, headings,
// paragraphs, lists, links, emphasis, tables and pictures.
constexpr const char* kDefaultStyleSheet = R"CSS(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4, h5, h6,
noframes, ol, p, ul, center, dir, hr, menu, pre, article, aside, footer, header, main, nav, section, figure,
figcaption, details, summary { display: block; }
head, script, style, title, meta, link, noscript, template, base { display: none; }
html { background-color: white; color: black; font-size: 16px; line-height: 1.4; }
body { margin: 8px; }
h1 { font-size: 2em; margin: 0.67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: 0.75em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: 0.83em 0; font-weight: bold; }
h4 { margin: 1.12em 0; font-weight: bold; }
h5 { font-size: 0.83em; margin: 1.5em 0; font-weight: bold; }
h6 { font-size: 0.75em; margin: 1.67em 0; font-weight: bold; }
p, blockquote, ul, ol, dl, fieldset, figure, pre { margin: 1em 0; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
ul, ol, dir, menu { padding-left: 40px; }
dd { margin-left: 40px; }
ul, dir, menu { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul { list-style-type: circle; margin-top: 0; margin-bottom: 0; }
ol ol, ul ol { margin-top: 0; margin-bottom: 0; }
li { display: list-item; }
b, strong, th { font-weight: bold; }
i, em, cite, var, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: 0.83em; }
big { font-size: 1.17em; }
sub { vertical-align: sub; font-size: 0.83em; }
sup { vertical-align: super; font-size: 0.83em; }
pre, code, kbd, samp, tt { font-family: monospace; }
pre { white-space: pre; }
a:link, a { color: #0066cc; text-decoration: underline; }
center { text-align: center; }
hr { border: 1px inset #999999; margin: 0.5em 0; height: 0; }
img { display: inline-block; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
br { display: block; }
)CSS";

// Made once; documents only read it.
litehtml::context& sharedContext() {
    // Built on first use, since the static's initialization runs once, and never freed, so it
    // stays valid for every document.
    static litehtml::context* context = [] {
        auto* created = new litehtml::context();
        created->load_master_stylesheet(kDefaultStyleSheet);
        return created;
    }();
    return *context;
}

// Floors to whole points within 0 to 1e6: 375.9 gives 375, and a negative width gives 0.
int wholePoints(double value) { return static_cast<int>(std::clamp(std::floor(value), 0.0, 1e6)); }

}  // namespace

std::unique_ptr<WebPageLayout> WebPageLayout::make(const Request& request) {
    std::unique_ptr<WebPageLayout> page(new WebPageLayout());
    page->container_ = std::make_unique<WebPageContainer>();
    WebPageContainer& container = *page->container_;
    container.setBaseAddress(request.baseAddress);
    container.setViewportSize(CGSizeMake(request.width, request.viewportHeight));
    // Pictures are handed over before parsing so the container can report their sizes during
    // layout.
    for (const auto& [address, image] : request.images) container.setImage(address, image);
    container.setStyleSheets(request.styleSheets);
    page->document_ = litehtml::document::createFromUTF8(request.html.c_str(), &container, &sharedContext());
    // A page that does not parse, or has no root, yields nullptr.
    if (!page->document_ || !page->document_->root()) return nullptr;
    // width_ keeps the fractional width, while layout itself uses whole points.
    page->width_ = request.width;
    page->document_->render(wholePoints(request.width));
    page->height_ = page->document_->height();
    return page;
}

WebPageLayout::~WebPageLayout() {
    // The document was made with a pointer to the container, so it is released first and never
    // outlives it.
    document_.reset();
    container_.reset();
}

// Content may overflow the requested width, so the wider of the two is the page's width.
double WebPageLayout::contentWidth() const { return std::max(width_, double(document_->width())); }

const std::vector<std::string>& WebPageLayout::requestedImages() const { return container_->requestedImages(); }

const std::vector<std::string>& WebPageLayout::wantedStyleSheets() const { return container_->wantedStyleSheets(); }

void WebPageLayout::draw(cairo_t* cr, CGRect area) const {
    // The origin is floored and the size ceiled plus one, so fractional edges are covered.
    // Example: x 10.5 and width 100.2 give x 10 and width 102, reaching 112, past the needed
    // 110.7.
    litehtml::position clip(static_cast<int>(std::floor(area.origin.x)), static_cast<int>(std::floor(area.origin.y)),
                            static_cast<int>(std::ceil(area.size.width)) + 1,
                            static_cast<int>(std::ceil(area.size.height)) + 1);
    // The cairo context travels as litehtml's drawing handle and reaches the container's draw
    // methods as hdc.
    document_->draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, 0, &clip);
}
