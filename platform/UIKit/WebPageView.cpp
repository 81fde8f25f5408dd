#include "WebPageView.h"

#include <algorithm>
#include <cmath>
#include <malloc.h>
#include <utility>

#include "UITapGestureRecognizer.h"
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

litehtml::context& sharedContext() {
    static litehtml::context* context = [] {
        auto* created = new litehtml::context();
        created->load_master_stylesheet(kDefaultStyleSheet);
        return created;
    }();
    return *context;
}

int wholePoints(double value) { return static_cast<int>(std::clamp(std::floor(value), 0.0, 1e6)); }

// The laid-out page of this much HTML or more leaves tens to hundreds of MB in the allocator's free lists
// once dropped; those go back to the system then.
constexpr size_t kTrimmedPageSize = 256 * 1024;

}  // namespace

WebPageView::WebPageView(CGRect frame) : UIView(frame), container_(std::make_unique<WebPageContainer>()) {
    addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
        [this](UIGestureRecognizer& recognizer) { handleTap(recognizer.locationInView(this)); }));
}

WebPageView::~WebPageView() {
    // The page's fonts are released through the container: the page goes first.
    dropPage();
}

std::shared_ptr<WebPageView> WebPageView::create(CGRect frame) { return std::make_shared<WebPageView>(frame); }

void WebPageView::setImageLoader(ImageLoader loader) { container_->setImageRequest(std::move(loader)); }

void WebPageView::showHTML(const std::string& html, const std::string& baseAddress, double width) {
    dropPage();
    container_->setBaseAddress(baseAddress);
    container_->setViewportSize(CGSizeMake(width, bounds().size.height));
    document_ = litehtml::document::createFromUTF8(html.c_str(), container_.get(), &sharedContext());
    pageSize_ = html.size();
    layoutWidth_ = -1;
    layoutToWidth(width);
}

void WebPageView::dropPage() {
    document_.reset();
    if (std::exchange(pageSize_, 0) >= kTrimmedPageSize) malloc_trim(0);
}

void WebPageView::layoutToWidth(double width) {
    if (!document_) return;
    layoutWidth_ = width;
    CGSize viewport = CGSizeMake(width, bounds().size.height);
    container_->setViewportSize(viewport);
    document_->render(wholePoints(width));
    pageHeight_ = document_->height();
    CGRect frame = this->frame();
    setFrame(CGRectMake(frame.origin.x, frame.origin.y, width, pageHeight_));
}

void WebPageView::setViewportHeight(double height) { container_->setViewportSize(CGSizeMake(layoutWidth_, height)); }

void WebPageView::setImage(const std::string& absoluteAddress, std::shared_ptr<UIImage> image) {
    container_->setImage(absoluteAddress, std::move(image));
    layoutToWidth(layoutWidth_);
}

std::optional<CGRect> WebPageView::frameOfElement(const std::string& selector) const {
    if (!document_ || !document_->root()) return std::nullopt;
    auto element = document_->root()->select_one(selector);
    if (!element) return std::nullopt;
    litehtml::position placement = element->get_placement();
    if (element->get_display() != litehtml::display_inline || !element->parent())
        return CGRectMake(placement.x, placement.y, placement.width, placement.height);
    // An inline element is the line boxes it spans, placed in its parent's content.
    litehtml::position::vector boxes;
    element->get_inline_boxes(boxes);
    litehtml::position parent = element->parent()->get_placement();
    if (boxes.empty()) return CGRectMake(placement.x, placement.y, 0, 0);
    CGRect frame =
        CGRectMake(parent.x + boxes.front().x, parent.y + boxes.front().y, boxes.front().width, boxes.front().height);
    for (const auto& box : boxes) {
        frame = CGRectUnion(frame, CGRectMake(parent.x + box.x, parent.y + box.y, box.width, box.height));
    }
    return frame;
}

std::optional<std::string> WebPageView::linkAtPoint(CGPoint point) const {
    if (!document_ || !document_->root()) return std::nullopt;
    int x = static_cast<int>(std::floor(point.x)), y = static_cast<int>(std::floor(point.y));
    for (auto element = document_->root()->get_element_by_point(x, y, x, y); element; element = element->parent()) {
        const char* tag = element->get_tagName();
        const char* href = element->get_attr("href");
        if (tag == nullptr || href == nullptr || litehtml::t_strcasecmp(tag, "a") != 0) continue;
        std::string address = WebPageContainer::resolveAddress(href, container_->baseAddress());
        if (address.empty()) return std::nullopt;
        return address;
    }
    return std::nullopt;
}

void WebPageView::handleTap(CGPoint point) {
    if (!linkTapped_) return;
    if (auto address = linkAtPoint(point)) linkTapped_(*address);
}

void WebPageView::drawPage(cairo_t* cr, CGRect area) const {
    if (!document_ || cr == nullptr) return;
    litehtml::position clip(static_cast<int>(std::floor(area.origin.x)), static_cast<int>(std::floor(area.origin.y)),
                            static_cast<int>(std::ceil(area.size.width)) + 1,
                            static_cast<int>(std::ceil(area.size.height)) + 1);
    document_->draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, 0, &clip);
}
