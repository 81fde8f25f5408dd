/*
 * Turns a page's markup into the parser's tree and writes that tree back as markup. The
 * constructor first renames every template tag in the text, then parses it in a WebPageParseArena
 * that owns every node. write() walks the tree with an explicit stack of open nodes. It emits the
 * doctype, each element's start tag with its writable attributes, and escaped or raw text, and it
 * writes end tags as nodes are popped. Comments, templates and renamed templates are skipped along
 * with their contents. document() and write() need a page that parsed().
 */
#include "WebPageMarkup.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <gumbo.h>
#include <initializer_list>
#include <vector>

#include "WebPageParseArena.h"

namespace {

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

const GumboVector& childrenOf(const GumboNode& node) {
    return node.type == GUMBO_NODE_DOCUMENT ? node.v.document.children : node.v.element.children;
}

// The vector holds untyped pointers, so the index must be below children.length.
const GumboNode& childAt(const GumboVector& children, unsigned index) {
    return *static_cast<const GumboNode*>(children.data[index]);
}

// A known tag gives the parser's normalized name. An unknown one is cut out of its source tag
// text, and an element with no source text gives an empty name.
std::string_view tagNameOf(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(element.tag);
    GumboStringPiece name = element.original_tag;
    if (name.data == nullptr || name.length == 0) return {};
    gumbo_tag_from_original_text(&name);
    return {name.data, name.length};
}

bool isHTML(const GumboElement& element) { return element.tag_namespace == GUMBO_NAMESPACE_HTML; }

bool isVoid(const GumboElement& element) {
    return isHTML(element) &&
           isOneOf(tagNameOf(element), {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr",
                                        "img", "input", "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

// Text the parser takes as it stands, up to the element's end tag.
bool holdsRawText(const GumboElement& element) {
    return isHTML(element) &&
           isOneOf(tagNameOf(element), {"style", "script", "xmp", "iframe", "noembed", "noframes", "plaintext"});
}

// Elements whose first newline the parser drops.
bool dropsLeadingNewline(const GumboElement& element) {
    return isHTML(element) && isOneOf(tagNameOf(element), {"pre", "textarea", "listing"});
}

// The parser's time at the end of a page grows with the square of the templates left open (it looks the
// whole stack of open elements over for each), where nothing it does can be interrupted. The engine makes
// nothing of a template, so the page's templates are parsed as elements of another name, which end the
// same way as any element, and are left out of what is written back, as templates are.
constexpr std::string_view kTemplate = "template";
constexpr std::string_view kInertTemplate = "template-inert";

// The name counts only when one of these follows it, so '<templates>' is left as it is.
bool isTagEnd(char c) { return c == '>' || c == '/' || std::isspace(static_cast<unsigned char>(c)); }

// Rewrites the name in every start or end tag named template in any case: '<TEMPLATE id=a>'
// becomes '<template-inert id=a>' and '</template>' becomes '</template-inert>'. Everything else
// is copied unchanged.
std::string withInertTemplates(const std::string& html) {
    std::string out;
    size_t copied = 0;
    for (size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
        // Steps over the '/' of an end tag, so that name indexes the tag name's first letter.
        const size_t name = at + 1 + (at + 1 < html.size() && html[at + 1] == '/' ? 1 : 0);
        const size_t end = name + kTemplate.size();
        // Another character must follow the name: '<template' at the very end is left alone, and
        // end stays in range for the comparison below.
        if (end >= html.size() || !isTagEnd(html[end])) continue;
        // kTemplate is lower case, so only the page's side is folded.
        if (!std::equal(kTemplate.begin(), kTemplate.end(), html.begin() + static_cast<std::ptrdiff_t>(name),
                        [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
            continue;
        // Copies the text between the previous rename and this name, then the new name. copied
        // then moves past the old name.
        out.append(html, copied, name - copied);
        out += kInertTemplate;
        copied = end;
    }
    // copied stays 0 only when nothing was renamed, because each rename moves it past a '<'.
    if (copied == 0) return html;
    out.append(html, copied);
    return out;
}

bool isLeftOut(const GumboNode& node) {
    return node.type == GUMBO_NODE_TEMPLATE ||
           (node.type == GUMBO_NODE_ELEMENT && tagNameOf(node.v.element) == kInertTemplate);
}

bool isCell(const GumboElement& element) { return isOneOf(tagNameOf(element), {"td", "th"}); }

// Outside attributes, &, < and > become references. Inside a double-quoted value only & and the
// quote need it, so < and > are kept.
void appendEscaped(std::string& out, std::string_view text, bool inAttribute) {
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += inAttribute ? "<" : "&lt;"; break;
            case '>': out += inAttribute ? ">" : "&gt;"; break;
            case '"': out += inAttribute ? "&quot;" : "\""; break;
            default: out += c;
        }
    }
}

// A name the parser reads back as the same single attribute.
bool isWritableAttributeName(std::string_view name) {
    return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) || std::strchr("\"'<>/=", c) != nullptr || c == '\0';
    });
}

}  // namespace

std::string_view WebPageMarkup::tagNameOf(const GumboNode& element) { return ::tagNameOf(element.v.element); }

// Skips leading whitespace and one '+', then reads digits, clamping after each so span never
// passes maximum and cannot overflow. ' +12px' gives 12; '99999' with maximum 1000 goes 9, 99,
// 999, 1000 and stays there; '-3', '0' and '' give 1.
long WebPageMarkup::spanValue(std::string_view value, long maximum) {
    size_t at = 0;
    while (at < value.size() && std::isspace(static_cast<unsigned char>(value[at]))) ++at;
    if (at < value.size() && value[at] == '+') ++at;
    long span = 0;
    bool digits = false;
    for (; at < value.size() && std::isdigit(static_cast<unsigned char>(value[at])); ++at) {
        digits = true;
        span = std::min(maximum, span * 10 + (value[at] - '0'));
    }
    return digits && span > 0 ? span : 1;
}

namespace {

// Writes each attribute as name="value" in the tree's order. colspan and rowspan survive only on
// td and th, as their clamped number: colspan="5000" on a td is written as colspan="1000".
void appendAttributes(std::string& out, const GumboElement& element) {
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto& attribute = *static_cast<const GumboAttribute*>(element.attributes.data[i]);
        const std::string_view name = attribute.name;
        if (!isWritableAttributeName(name)) continue;
        std::string value = attribute.value;
        const bool colspan = name == "colspan", rowspan = name == "rowspan";
        if (colspan || rowspan) {
            if (!isCell(element)) continue;
            value = std::to_string(WebPageMarkup::spanValue(
                value, colspan ? WebPageMarkup::kMaximumColspan : WebPageMarkup::kMaximumRowspan));
        }
        out += ' ';
        out += name;
        out += "=\"";
        appendEscaped(out, value, true);
        out += '"';
    }
}

// A system identifier follows PUBLIC when there is a public one, else SYSTEM. With neither, only
// the name is written.
void appendDoctype(std::string& out, const GumboDocument& document) {
    if (!document.has_doctype) return;
    out += "<!DOCTYPE ";
    out += document.name;
    const auto quoted = [&](const char* text) {
        // An identifier holding a double quote is wrapped in single quotes, so it reads back
        // whole.
        const char quote = std::strchr(text, '"') != nullptr ? '\'' : '"';
        out += ' ';
        out += quote;
        out += text;
        out += quote;
    };
    if (*document.public_identifier != '\0') {
        out += " PUBLIC";
        quoted(document.public_identifier);
        if (*document.system_identifier != '\0') quoted(document.system_identifier);
    } else if (*document.system_identifier != '\0') {
        out += " SYSTEM";
        quoted(document.system_identifier);
    }
    out += '>';
}

// Each Open entry is a node whose start has been written and the index of its next child. Nesting
// depth therefore costs entries in open_, not call frames.
class MarkupWriter {
public:
    explicit MarkupWriter(std::string& out) : out_(out) {}

    void write(const GumboNode& document) {
        appendDoctype(out_, document.v.document);
        open_.push_back({&document, 0});
        while (!open_.empty()) {
            // top can move when writeNode pushes onto open_, so it is used only while the
            // arguments are built: the index advances before the child is written.
            Open& top = open_.back();
            const GumboVector& children = childrenOf(*top.node);
            // All children are written, so the end tag goes out and the node is popped. End tags
            // thus come in reverse order of opening, and the document node writes none.
            if (top.next == children.length) {
                close(*top.node);
                open_.pop_back();
                continue;
            }
            writeNode(childAt(children, top.next++), *top.node);
        }
    }

private:
    struct Open {
        const GumboNode* node;
        unsigned next;
    };

    void writeNode(const GumboNode& node, const GumboNode& parent) {
        if (isLeftOut(node)) return;
        switch (node.type) {
            case GUMBO_NODE_ELEMENT: openElement(node); break;
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_WHITESPACE:
            case GUMBO_NODE_CDATA: writeText(node.v.text.text, parent); break;
            default: break;  // comments, and templates (their contents the engine leaves out)
        }
    }

    void openElement(const GumboNode& node) {
        const GumboElement& element = node.v.element;
        out_ += '<';
        out_ += tagNameOf(element);
        appendAttributes(out_, element);
        out_ += '>';
        // The parser drops one newline after pre, textarea or listing, so a text that still starts
        // with one had two in the source. Writing an extra one keeps it: '<pre>\n\nx' parses to
        // '\nx' and is written back as '<pre>\n\nx'.
        if (dropsLeadingNewline(element) && element.children.length > 0) {
            const GumboNode& first = childAt(element.children, 0);
            if (first.type != GUMBO_NODE_ELEMENT && first.v.text.text[0] == '\n') out_ += '\n';
        }
        // Void elements have no children or end tag, so they are never pushed.
        if (!isVoid(element)) open_.push_back({&node, 0});
    }

    void close(const GumboNode& node) {
        if (node.type != GUMBO_NODE_ELEMENT) return;
        if (isHTML(node.v.element) && tagNameOf(node.v.element) == "plaintext") return;  // it has no end
        out_ += "</";
        out_ += tagNameOf(node.v.element);
        out_ += '>';
    }

    void writeText(const char* text, const GumboNode& parent) {
        // Raw-text elements read their text back literally, so escaping it would change it; text
        // anywhere else is escaped.
        if (parent.type == GUMBO_NODE_ELEMENT && holdsRawText(parent.v.element)) {
            out_ += text;
        } else {
            appendEscaped(out_, text, false);
        }
    }

    std::string& out_;
    std::vector<Open> open_;
};

}  // namespace

// Members initialise in declared order: text_ holds the renamed text the tree points into, then
// the arena parses it. strlen stops at the first NUL, and output_ is nullptr when the parse was
// abandoned.
WebPageMarkup::WebPageMarkup(const std::string& html, size_t errorsKept)
    : text_(withInertTemplates(html)), arena_(std::make_unique<WebPageParseArena>()),
      output_(arena_->parse(text_.c_str(), std::strlen(text_.c_str()), static_cast<int>(errorsKept))) {}

WebPageMarkup::~WebPageMarkup() = default;  // the tree goes with its arena

const GumboNode& WebPageMarkup::document() const { return *output_->document; }

// An abandoned parse has no error list and reports false.
bool WebPageMarkup::tooManyErrors() const { return output_ != nullptr && output_->errors.length >= kMaximumErrors; }

// Needs parsed(), since output_ is dereferenced.
std::string WebPageMarkup::write() const {
    std::string out;
    MarkupWriter(out).write(*output_->document);
    return out;
}
