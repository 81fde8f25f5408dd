#include "HtmlNode.h"

#include <libxml/HTMLtree.h>
#include <libxml/tree.h>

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

}  // namespace

std::string HtmlNode::name() const {
    return node_->name != nullptr ? reinterpret_cast<const char*>(node_->name) : "";
}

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

std::optional<std::string> HtmlNode::firstChildText() const {
    if (!hasChildren()) return std::nullopt;
    const xmlNode* first = node_->children;
    if (first->type == XML_ELEMENT_NODE || first->content == nullptr) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(first->content));
}

std::string HtmlNode::htmlText() const {
    xmlOutputBuffer* buffer = xmlAllocOutputBuffer(nullptr);
    if (buffer == nullptr) return "";
    htmlNodeDumpOutput(buffer, node_->doc, node_, "UTF-8");
    xmlOutputBufferFlush(buffer);
    std::string text;
    if (buffer->error == 0) {
        const xmlChar* content = xmlOutputBufferGetContent(buffer);
        if (content != nullptr) text.assign(reinterpret_cast<const char*>(content), xmlOutputBufferGetSize(buffer));
    }
    xmlOutputBufferClose(buffer);
    return text;
}

std::optional<HtmlNode> HtmlNode::firstDescendantNamed(const std::string& wantedName) const {
    if (!hasChildren()) return std::nullopt;
    for (xmlNode* current = node_->children; current != nullptr; current = nextInPreOrder(current, node_)) {
        if (hasName(current, wantedName)) return HtmlNode(current);
    }
    return std::nullopt;
}
