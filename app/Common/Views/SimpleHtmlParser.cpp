#include "SimpleHtmlParser.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <locale.h>
#include <mutex>
#include <utility>

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

#include "Common/Logging.h"
#include "Foundation/StringHelpers.h"

namespace {

constexpr int kReadOptions = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;

struct DocumentDeleter {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

void initializeLibraryOnce() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

Document readDocument(const std::string& html) {
    if (html.empty() || html.size() > static_cast<size_t>(INT_MAX)) return nullptr;
    initializeLibraryOnce();
    return Document(htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8", kReadOptions));
}

void logCurrentTime() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    debugLog(formatC("%f", std::chrono::duration<double>(sinceEpoch).count()));
}

locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

bool isPlainNumberText(const std::string& text) {
    if (text.empty()) return false;
    for (unsigned char c : text) {
        if (c >= 0x80 || c == ' ' || (c >= '\t' && c <= '\r')) return false;
    }
    return true;
}

std::shared_ptr<HtmlElement> textItem(std::string text) {
    return std::make_shared<SimpleHtmlParser::Text>(std::move(text));
}

}  // namespace

SimpleHtmlParser::Items SimpleHtmlParser::parse(const std::string& html) {
    logCurrentTime();
    Items items;
    try {
        items = parseDocument(html);
    } catch (const std::exception&) {
        items.clear();  // out of memory on a huge document: nothing to show
    }
    logCurrentTime();
    return items;
}

SimpleHtmlParser::Items SimpleHtmlParser::parseDocument(const std::string& html) {
    Items items;
    Document document = readDocument(html);
    if (!document) return items;
    const HtmlNode root(reinterpret_cast<xmlNode*>(document.get()));
    std::optional<HtmlNode> body = root.firstDescendantNamed("body");
    if (!body) return items;
    for (const HtmlNode& child : body->children()) {
        Items childItems = parseNode(child);
        items.insert(items.end(), std::make_move_iterator(childItems.begin()), std::make_move_iterator(childItems.end()));
    }
    return items;
}

SimpleHtmlParser::Items SimpleHtmlParser::parseNode(const HtmlNode& node) {
    // The node's HTML goes to the debug log only; handed over unformed, as that log writes nothing here.
    XPLog([&node] { return node.htmlText(); });
    const std::string name = node.name();
    if (name == "p") return parseParagraph(node);
    if (name == "text") {
        if (std::shared_ptr<HtmlElement> item = parseText(node)) return {item};
    }
    return {};
}

SimpleHtmlParser::Items SimpleHtmlParser::parseParagraph(const HtmlNode& paragraph) {
    Items items;
    std::string pendingText;
    for (const HtmlNode& child : paragraph.children()) {
        std::shared_ptr<HtmlElement> item = parsePNode(child);
        if (auto text = std::dynamic_pointer_cast<Text>(item)) {
            pendingText += text->text;
        } else if (item) {
            if (!pendingText.empty()) items.push_back(textItem(std::exchange(pendingText, {})));
            items.push_back(std::move(item));
        }
    }
    if (!pendingText.empty()) items.push_back(textItem(std::move(pendingText)));
    return items;
}

std::shared_ptr<HtmlElement> SimpleHtmlParser::parsePNode(const HtmlNode& node) {
    const std::string name = node.name();
    if (name == "strong") return parseBoldRun(node);
    if (name == "text") return parseText(node);
    if (name == "img") return parsePicture(node);
    return nullptr;
}

std::shared_ptr<HtmlElement> SimpleHtmlParser::parseBoldRun(const HtmlNode& node) {
    std::string html = trimWhitespaceAndNewlines(node.htmlText());
    if (html.empty()) return nullptr;
    std::optional<std::string> firstText = node.firstChildText();
    if (!firstText || trimWhitespaceAndNewlines(*firstText).empty()) return nullptr;
    return textItem(std::move(html));
}

std::shared_ptr<HtmlElement> SimpleHtmlParser::parseText(const HtmlNode& node) {
    std::string text = trimWhitespaceAndNewlines(node.htmlText());
    if (text.empty()) return nullptr;
    return textItem(std::move(text));
}

std::shared_ptr<HtmlElement> SimpleHtmlParser::parsePicture(const HtmlNode& node) {
    std::optional<std::string> src = node.attributeValue("src");
    if (!src || src->empty()) return nullptr;
    const float height = pictureSize(node.attributeValue("height"));
    const float width = pictureSize(node.attributeValue("width"));
    return std::make_shared<Image>(std::move(*src), width, height);
}

float SimpleHtmlParser::pictureSize(const std::optional<std::string>& attribute) {
    if (!attribute || !isPlainNumberText(*attribute)) return kDefaultPictureSize;
    const char* begin = attribute->c_str();
    char* end = nullptr;
    const locale_t locale = cLocale();
    const float value = locale != locale_t{} ? strtof_l(begin, &end, locale) : std::strtof(begin, &end);
    // An embedded NUL also stops the conversion short of the whole text.
    const bool consumedWhole = end == begin + attribute->size();
    if (!consumedWhole || !std::isfinite(value) || value <= 0.0f) return kDefaultPictureSize;
    return value;
}
