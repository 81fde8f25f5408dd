/*
 * Turns an answer's body into what a reader sees. Plain text is taken as it is. HTML is parsed by
 * libxml2 into a tree: the first title element gives the title, and the body (or the whole tree)
 * gives the text. TextCollector gathers that text, collapsing white space within a line and
 * breaking lines only where a block element begins or ends. Both tree walks loop over child, next
 * and parent links rather than recursing. markupOf goes the other way, wrapping plain text in
 * markup the engine can lay out.
 */
#include "WebPageText.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <string_view>
#include <utility>
#include <vector>

#include "Foundation/StringHelpers.h"
#include "UIKit/WebPageView.h"

namespace {

// The five HTML white-space characters; a vertical tab is appended as an ordinary character.
bool isHTMLSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Compares case-insensitively by lowercasing the node's name against lowercase names; an element
// without a name matches none.
bool nameIsOneOf(const xmlNode* node, std::initializer_list<std::string_view> names) {
    if (node->name == nullptr) return false;
    std::string name = lowercase(reinterpret_cast<const char*>(node->name));
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements whose content a reader never sees as page text.
bool isHiddenElement(const xmlNode* node) {
    return node->type == XML_ELEMENT_NODE &&
           nameIsOneOf(node, {"head", "title", "script", "style", "noscript", "template", "iframe", "object"});
}

// Elements that begin and end a line of their own.
bool isBlockElement(const xmlNode* node) {
    return node->type == XML_ELEMENT_NODE &&
           nameIsOneOf(node, {"address", "article",  "aside",      "blockquote", "br",      "dd",    "div", "dl",
                              "dt",      "fieldset", "figcaption", "figure",     "footer",  "form",  "h1",  "h2",
                              "h3",      "h4",       "h5",         "h6",         "header",  "hr",    "li",  "main",
                              "nav",     "ol",       "p",          "pre",        "section", "table", "tr",  "ul"});
}

// Collects the page's text line by line, block elements breaking lines.
class TextCollector {
public:
    // A space is emitted only just before the next visible character, and only when the line
    // already has one, so leading and trailing runs vanish even across calls: "  a \n" then " b "
    // gives "a b".
    void append(std::string_view text) {
        for (char c : text) {
            if (isHTMLSpace(c)) {
                pendingSpace_ = !line_.empty();
                continue;
            }
            if (pendingSpace_) line_ += ' ';
            pendingSpace_ = false;
            line_ += c;
        }
    }
    // An empty line is never stored, so several block boundaries in a row give a single line
    // break.
    void breakLine() {
        if (!line_.empty()) lines_.push_back(std::move(line_));
        line_.clear();
        pendingSpace_ = false;
    }
    // Ends the current line first; lines are joined by one newline, with none at the end.
    std::string text() {
        breakLine();
        std::string joined;
        for (const auto& line : lines_) {
            if (!joined.empty()) joined += '\n';
            joined += line;
        }
        return joined;
    }

private:
    std::vector<std::string> lines_;
    std::string line_;
    bool pendingSpace_ = false;
};

// Runs of HTML white space become one space; none is kept at either end.
std::string collapseWhiteSpace(std::string_view text) {
    TextCollector collector;
    collector.append(text);
    return collector.text();
}

// Pre-order walk of the subtree of `root` without recursion, skipping hidden elements; block
// elements break the line when they begin and when they end.
std::string textOfSubtree(xmlNode* root) {
    // Starts from the root's children, so the root itself never breaks a line.
    TextCollector collector;
    xmlNode* current = root->children;
    while (current != nullptr) {
        bool descend = false;
        if (current->type == XML_TEXT_NODE || current->type == XML_CDATA_SECTION_NODE) {
            if (current->content != nullptr) collector.append(reinterpret_cast<const char*>(current->content));
        } else if (current->type == XML_ELEMENT_NODE && !isHiddenElement(current)) {
            if (isBlockElement(current)) collector.breakLine();
            descend = current->children != nullptr;
        }
        if (descend) {
            current = current->children;
            continue;
        }
        // Leave finished elements, breaking after blocks, until a next sibling appears.
        while (current != nullptr && current != root) {
            if (current->type == XML_ELEMENT_NODE && isBlockElement(current)) collector.breakLine();
            if (current->next != nullptr) {
                current = current->next;
                break;
            }
            current = current->parent;
        }
        if (current == root) break;
    }
    return collector.text();
}

// Pre-order search that includes `root` itself and descends only into elements; `name` must be
// lowercase, as only the node's name is lowercased.
xmlNode* firstElementNamed(xmlNode* root, std::string_view name) {
    xmlNode* current = root;
    while (current != nullptr) {
        if (current->type == XML_ELEMENT_NODE && current->name != nullptr &&
            lowercase(reinterpret_cast<const char*>(current->name)) == name)
            return current;
        if (current->children != nullptr && current->type == XML_ELEMENT_NODE) {
            current = current->children;
            continue;
        }
        while (current != nullptr && current->next == nullptr && current != root) current = current->parent;
        if (current == nullptr || current == root) return nullptr;
        current = current->next;
    }
    return nullptr;
}

// xmlNodeGetContent returns the text of all descendants in a newly allocated string, which is
// copied here and then freed.
std::string contentOf(xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    if (content == nullptr) return "";
    std::string text(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

std::string titleOfDocument(xmlNode* root) {
    xmlNode* title = firstElementNamed(root, "title");
    if (title == nullptr) return "";
    // White space is collapsed before the cut, so runs of spaces and newlines do not use up the
    // title's characters.
    return prefixOfCharacters(collapseWhiteSpace(contentOf(title)), WebPageView::kMaximumTitleCharacters);
}

// Reads HTML (UTF-8, whatever its <meta> says) with the recovering parser; no network access, no error
// output.
WebPageText pageFromHTML(const std::string& html) {
    WebPageText page;
    if (html.empty()) return page;
    // htmlReadMemory takes an int size, so input longer than INT_MAX bytes is read only up to
    // there.
    int size = static_cast<int>(std::min<size_t>(html.size(), INT_MAX));
    // HTML_PARSE_IGNORE_ENC lets the "UTF-8" passed below win over any charset the markup
    // declares.
    int options =
        HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC;
    htmlDocPtr document = htmlReadMemory(html.data(), size, nullptr, "UTF-8", options);
    if (document == nullptr) return page;
    if (xmlNode* root = xmlDocGetRootElement(document)) {
        page.title = titleOfDocument(root);
        xmlNode* body = firstElementNamed(root, "body");
        // Without a body element the whole tree is read; hidden elements such as head still add
        // nothing.
        page.text = textOfSubtree(body != nullptr ? body : root);
    }
    xmlFreeDoc(document);
    return page;
}

// Escapes only what matters in element content; quotes stay as they are, since the text never goes
// into an attribute.
std::string escapedHTML(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

}  // namespace

WebPageText WebPageText::of(const std::string& text, const std::string& mimeType) {
    // Plain text has no title and keeps its white space; any other type, empty included, is read
    // as HTML.
    if (mimeType == "text/plain") return WebPageText{"", text};
    return pageFromHTML(text);
}

std::string WebPageText::markupOf(const std::string& text, const std::string& mimeType) {
    if (mimeType != "text/plain") return text;
    // pre-wrap keeps the text's spaces and line breaks while still wrapping long lines, and the
    // font follows the surrounding one instead of pre's monospace.
    return "<pre style=\"white-space: pre-wrap; font-family: inherit\">" + escapedHTML(text) + "</pre>";
}
