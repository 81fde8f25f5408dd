#include "HtmlNode.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/tree.h>
#include <memory>

namespace {

bool hasName(const xmlNode* node, const std::string& wanted) {
    return node->name != nullptr && wanted == reinterpret_cast<const char*>(node->name);
}

// The next node after `current` in pre-order within the subtree of `root`, or null at its end.
xmlNode* nextInPreOrder(xmlNode* current, const xmlNode* root) {
    // Entity references point into their declaration: their children are not part of this tree.
    if (current->children != nullptr && current->type != XML_ENTITY_REF_NODE) return current->children;
    while (current != nullptr && current != root) {
        if (current->next != nullptr) return current->next;
        current = current->parent;
    }
    return nullptr;
}

struct BufferDeleter {
    void operator()(xmlBuffer* buffer) const { xmlBufferFree(buffer); }
};

// One serialization buffer per thread, emptied before each use instead of allocated per node.
xmlBuffer* reusableBuffer() {
    thread_local std::unique_ptr<xmlBuffer, BufferDeleter> buffer(xmlBufferCreate());
    if (buffer) xmlBufferEmpty(buffer.get());
    return buffer.get();
}

// The escaping libxml2's HTML serializer gives text: &, < and > as entities, the control characters XML
// cannot carry (all below 0x20 but tab, line feed and carriage return) left out, every other byte as is.
// Bytes the escaping changes or drops.
constexpr std::array<bool, 256> kSpecialBytes = [] {
    std::array<bool, 256> special{};
    for (int c = 0; c < 0x20; ++c) special[c] = c != '\t' && c != '\n' && c != '\r';
    special['&'] = special['<'] = special['>'] = true;
    return special;
}();

// Sixteen bytes of text, compared all at once.
using ByteBlock = unsigned char __attribute__((vector_size(16)));

// Whether any byte of the block may need escaping: below 0x20 (the control characters, and tab, line feed
// and carriage return, which the byte loop lets through) or one of &, < and >.
bool mayNeedEscaping(const ByteBlock& block) {
    const ByteBlock hits = (block < 0x20) | (block == '&') | (block == '<') | (block == '>');
    uint64_t halves[2];
    std::memcpy(halves, &hits, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// The length of the run at the start of [begin, end) that the escaping leaves as it is, read sixteen bytes
// at a time and byte by byte only in a block that may hold a byte to escape.
size_t plainRunLength(const xmlChar* begin, const xmlChar* end) {
    const xmlChar* c = begin;
    while (end - c >= static_cast<ptrdiff_t>(sizeof(ByteBlock))) {
        ByteBlock block;
        std::memcpy(&block, c, sizeof block);
        if (!mayNeedEscaping(block)) {
            c += sizeof block;
            continue;
        }
        for (const xmlChar* blockEnd = c + sizeof block; c < blockEnd; ++c) {
            if (kSpecialBytes[*c]) return static_cast<size_t>(c - begin);
        }
    }
    while (c < end && !kSpecialBytes[*c]) ++c;
    return static_cast<size_t>(c - begin);
}

void appendEscaped(const xmlChar* text, std::string& out) {
    const xmlChar* c = text;
    const xmlChar* const end = text + std::strlen(reinterpret_cast<const char*>(text));
    while (c < end) {
        const size_t plain = plainRunLength(c, end);
        out.append(reinterpret_cast<const char*>(c), plain);
        c += plain;
        if (c == end) return;
        switch (*c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: break;  // a control character XML cannot carry: left out
        }
        ++c;
    }
}

// An inline, non-empty element without attributes or namespace whose children are all text: the
// serializer writes it as its start tag, its escaped text and its end tag, nothing else.
bool isInlineTextOnlyElement(const xmlNode* node) {
    if (node->type != XML_ELEMENT_NODE || node->properties != nullptr || node->ns != nullptr ||
        node->nsDef != nullptr || node->children == nullptr || node->name == nullptr)
        return false;
    const htmlElemDesc* description = htmlTagLookup(node->name);
    if (description == nullptr || !description->isinline || description->empty) return false;
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type != XML_TEXT_NODE || !xmlStrEqual(child->name, BAD_CAST "text")) return false;
    }
    return true;
}

}  // namespace

std::string HtmlNode::name() const { return node_->name != nullptr ? reinterpret_cast<const char*>(node_->name) : ""; }

std::vector<HtmlNode> HtmlNode::children() const {
    std::vector<HtmlNode> result;
    if (node_->type == XML_ENTITY_REF_NODE) return result;
    for (xmlNode* child = node_->children; child != nullptr; child = child->next) result.emplace_back(child);
    return result;
}

bool HtmlNode::hasChildren() const { return node_->type != XML_ENTITY_REF_NODE && node_->children != nullptr; }

std::optional<std::string> HtmlNode::attributeValue(const std::string& attributeName) const {
    if (node_->type != XML_ELEMENT_NODE) return std::nullopt;
    for (xmlAttr* attribute = node_->properties; attribute != nullptr; attribute = attribute->next) {
        if (attribute->name == nullptr || attributeName != reinterpret_cast<const char*>(attribute->name)) continue;
        if (attribute->children == nullptr) return std::nullopt;
        std::string value;
        for (xmlNode* part = attribute->children; part != nullptr; part = part->next) {
            if (part->content != nullptr) value += reinterpret_cast<const char*>(part->content);
        }
        return value;
    }
    return std::nullopt;
}

const char* HtmlNode::firstChildContent() const {
    if (!hasChildren()) return nullptr;
    const xmlNode* first = node_->children;
    if (first->type == XML_ELEMENT_NODE) return nullptr;
    return reinterpret_cast<const char*>(first->content);
}

std::optional<std::string> HtmlNode::firstChildText() const {
    const char* content = firstChildContent();
    if (content == nullptr) return std::nullopt;
    return std::string(content);
}

std::string HtmlNode::htmlText() const {
    xmlBuffer* buffer = reusableBuffer();
    if (buffer == nullptr || htmlNodeDump(buffer, node_->doc, node_) < 0) return "";
    const xmlChar* content = xmlBufferContent(buffer);
    if (content == nullptr) return "";
    return std::string(reinterpret_cast<const char*>(content), static_cast<size_t>(xmlBufferLength(buffer)));
}

bool HtmlNode::isTextNode() const { return node_->type == XML_TEXT_NODE; }

void HtmlNode::appendEscapedText(std::string& out) const {
    if (node_->content != nullptr) appendEscaped(node_->content, out);
}

void HtmlNode::appendHtmlText(std::string& out) const {
    if (!isInlineTextOnlyElement(node_)) {
        out += htmlText();
        return;
    }
    const char* name = reinterpret_cast<const char*>(node_->name);
    out.append("<").append(name).append(">");
    for (const xmlNode* child = node_->children; child != nullptr; child = child->next) {
        if (child->content != nullptr) appendEscaped(child->content, out);
    }
    out.append("</").append(name).append(">");
}

bool HtmlNode::isNamed(const char* wanted) const {
    return node_->name != nullptr && std::strcmp(reinterpret_cast<const char*>(node_->name), wanted) == 0;
}

std::optional<HtmlNode> HtmlNode::firstDescendantNamed(const std::string& wantedName) const {
    if (!hasChildren()) return std::nullopt;
    for (xmlNode* current = node_->children; current != nullptr; current = nextInPreOrder(current, node_)) {
        if (hasName(current, wantedName)) return HtmlNode(current);
    }
    return std::nullopt;
}
