/*
 * Parses an HTML fragment with libxml2 in recovering mode, finds the first body element and walks
 * its direct children. Each paragraph yields its text and pictures in order, and each text child
 * yields one text item. Text runs are trimmed and joined into one pending string per paragraph,
 * which is flushed before every picture and at the paragraph's end. parse wraps the work in two
 * timestamp logs and turns an exception into an empty list.
 */
#include "SimpleHtmlParser.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <locale.h>
#include <mutex>
#include <utility>

#include "Common/Logging.h"
#include "Foundation/StringHelpers.h"

namespace {

// Bad markup is repaired rather than rejected, errors and warnings are not reported, and no
// network fetches are made.
constexpr int kReadOptions = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;

struct DocumentDeleter {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

void initializeLibraryOnce() {
    // xmlInitParser runs once per process, even when several threads parse at the same time.
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

Document readDocument(const std::string& html) {
    // htmlReadMemory takes an int length, so a text longer than INT_MAX gives no document, the
    // same as an empty one.
    if (html.empty() || html.size() > static_cast<size_t>(INT_MAX)) return nullptr;
    initializeLibraryOnce();
    return Document(htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8", kReadOptions));
}

void logCurrentTime() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    debugLog(formatC("%f", std::chrono::duration<double>(sinceEpoch).count()));
}

locale_t cLocale() {
    // Created once; if newlocale fails the value is zero and pictureSize falls back to plain
    // strtof.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

bool isPlainNumberText(const std::string& text) {
    if (text.empty()) return false;
    for (unsigned char c : text) {
        // Rejects non-ASCII bytes and any space, tab or line break, which strtof would otherwise
        // skip at the start: " 12" is refused while "12.5" passes.
        if (c >= 0x80 || c == ' ' || (c >= '\t' && c <= '\r')) return false;
    }
    return true;
}

xmlNode* firstChildOf(const HtmlNode& node) { return node.hasChildren() ? node.rawNode()->children : nullptr; }

// Only white space and the control characters the serializer leaves out: nothing would remain after trimming.
bool isAsciiBlank(const char* text) {
    for (const auto* c = reinterpret_cast<const unsigned char*>(text); *c != 0; ++c) {
        if (*c >= 0x20 && *c != ' ') return false;
    }
    return true;
}

bool isBlank(const char* text) {
    const auto [begin, end] = whitespaceAndNewlinesTrimmedRange(text);
    return begin == end;
}

// Trims white space (as trimWhitespaceAndNewlines does) from the part of `text` that starts at `start`.
void trimTail(std::string& text, size_t start) {
    const auto [begin, end] = whitespaceAndNewlinesTrimmedRange(std::string_view(text).substr(start));
    // The tail is cut first because start + end is an offset into the untrimmed text. With out
    // "ab" and appended "  cd  ", begin is 2 and end is 4, so "ab  cd" and then "abcd" remain.
    text.erase(start + end);
    text.erase(start, begin);
}

void appendTrimmed(const std::string& text, std::string& out) {
    const size_t start = out.size();
    out += text;
    trimTail(out, start);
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
    for (xmlNode* child = firstChildOf(*body); child != nullptr; child = child->next)
        appendItems(HtmlNode(child), items);
    return items;
}

SimpleHtmlParser::Items SimpleHtmlParser::parseNode(const HtmlNode& node) {
    Items items;
    appendItems(node, items);
    return items;
}

void SimpleHtmlParser::appendItems(const HtmlNode& node, Items& items) {
    // The node's HTML goes to the debug log only; handed over unformed, as that log writes nothing here.
    XPLog([&node] { return node.htmlText(); });
    if (node.isNamed("p")) {
        appendParagraph(node, items);
    } else if (node.isNamed("text")) {
        if (std::shared_ptr<HtmlElement> item = parseText(node)) items.push_back(std::move(item));
    }
}

void SimpleHtmlParser::appendParagraph(const HtmlNode& paragraph, Items& items) {
    std::string pendingText;
    for (xmlNode* rawChild = firstChildOf(paragraph); rawChild != nullptr; rawChild = rawChild->next) {
        const HtmlNode child(rawChild);
        if (child.isNamed("img")) {
            if (std::shared_ptr<HtmlElement> picture = parsePicture(child)) {
                // Pending text is flushed before each picture, so "a<img src=x>b" gives text a,
                // the picture, then text b. A picture without src flushes nothing, so the text on
                // both sides of it joins.
                if (!pendingText.empty()) items.push_back(textItem(std::exchange(pendingText, {})));
                items.push_back(std::move(picture));
            }
        } else if (child.isNamed("strong")) {
            // Runs are joined without a separator after trimming: "one " followed by
            // <strong>two</strong> gives "one<strong>two</strong>".
            appendBoldRun(child, pendingText);
        } else if (child.isNamed("text")) {
            appendText(child, pendingText);
        }
    }
    if (!pendingText.empty()) items.push_back(textItem(std::move(pendingText)));
}

std::shared_ptr<HtmlElement> SimpleHtmlParser::parsePNode(const HtmlNode& node) {
    // Handles a single paragraph child the way appendParagraph does, but returns one item instead
    // of collecting them.
    if (node.isNamed("img")) return parsePicture(node);
    std::string text;
    if (node.isNamed("strong")) {
        appendBoldRun(node, text);
    } else if (node.isNamed("text")) {
        appendText(node, text);
    }
    return text.empty() ? nullptr : textItem(std::move(text));
}

void SimpleHtmlParser::appendBoldRun(const HtmlNode& node, std::string& out) {
    const char* firstText = node.firstChildContent();
    // Only the first child is tested for blankness; when it has content, the whole element, tags
    // included, is appended and trimmed.
    if (firstText == nullptr || isBlank(firstText)) return;
    const size_t start = out.size();
    node.appendHtmlText(out);
    trimTail(out, start);
}

std::shared_ptr<HtmlElement> SimpleHtmlParser::parseText(const HtmlNode& node) {
    std::string text;
    appendText(node, text);
    return text.empty() ? nullptr : textItem(std::move(text));
}

void SimpleHtmlParser::appendText(const HtmlNode& node, std::string& out) {
    if (!node.isTextNode()) {
        appendTrimmed(node.htmlText(), out);  // an element named "text": its outer HTML
        return;
    }
    const xmlChar* content = node.rawNode()->content;
    // Blank text is skipped before escaping; a run with any visible character is escaped and then
    // trimmed.
    if (content == nullptr || isAsciiBlank(reinterpret_cast<const char*>(content))) return;
    // Escaped straight onto the end of `out`, then the trimmed part of it kept.
    const size_t start = out.size();
    node.appendEscapedText(out);
    trimTail(out, start);
}

std::shared_ptr<HtmlElement> SimpleHtmlParser::parsePicture(const HtmlNode& node) {
    std::optional<std::string> src = node.attributeValue("src");
    // A missing or empty src drops the picture; each size attribute falls back to 300 on its own.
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
    // Read in the C locale so the decimal point is a dot whatever the process locale: "2.5" is
    // 2.5.
    const float value = locale != locale_t{} ? strtof_l(begin, &end, locale) : std::strtof(begin, &end);
    // An embedded NUL also stops the conversion short of the whole text.
    const bool consumedWhole = end == begin + attribute->size();
    // "120" gives 120, while "12px" (the read stops at p), "0", "-5" and "1e40" (which overflows
    // to infinity) give 300.
    if (!consumedWhole || !std::isfinite(value) || value <= 0.0f) return kDefaultPictureSize;
    return value;
}
