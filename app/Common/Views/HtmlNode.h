#pragma once
#include <optional>
#include <string>
#include <vector>

struct _xmlNode;

// A non-owning view of one node of a parsed libxml2 document; valid while the document lives.
class HtmlNode {
public:
    explicit HtmlNode(_xmlNode* node) : node_(node) {}

    // The lower-case tag name of an element; "text" for a text node, "comment" for a comment.
    std::string name() const;
    // Every child in document order, of every node type.
    std::vector<HtmlNode> children() const;
    bool hasChildren() const;
    // The value of the first attribute with exactly this name; none when absent or without a value.
    std::optional<std::string> attributeValue(const std::string& attributeName) const;
    // The text of the first child when that child carries text; none otherwise.
    std::optional<std::string> firstChildText() const;
    // The same text as the node holds it (valid while the document lives), or null.
    const char* firstChildContent() const;
    // The node serialized as HTML (UTF-8): an element's outer HTML, a text node's escaped text.
    std::string htmlText() const;
    // True for a text node (not an element that happens to be named "text").
    bool isTextNode() const;
    // A text node's text escaped exactly as htmlText() writes it, appended to `out` without a serializer.
    // (The HTML parser keeps the text of script and style elements in other node types.)
    void appendEscapedText(std::string& out) const;
    // Appends what htmlText() gives; an inline element without attributes that holds only text (a bold run)
    // is written without the serializer.
    void appendHtmlText(std::string& out) const;
    // True when the node's name is exactly `wanted`; no copy of the name is made.
    bool isNamed(const char* wanted) const;
    // The first descendant with this name in depth-first pre-order, without recursion.
    std::optional<HtmlNode> firstDescendantNamed(const std::string& wantedName) const;

    _xmlNode* rawNode() const { return node_; }

private:
    _xmlNode* node_;
};
