/*
 * Estimates what drawing SVG markup costs. of parses the markup with libxml2, counting start tags
 * in a SAX hook that stops the parser once the caller's limit is passed. DrawnElementCounter then
 * surveys the tree for ids, totals and style-sheet references. It counts each drawn element
 * together with the references that element makes, memoizing per element and tracking elements in
 * progress to catch cycles. Sums and products saturate at kUnbounded rather than wrap.
 */
#include "SVGElementCount.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr uint64_t kUnbounded = SVGElementCount::kUnbounded;
// Elements inside elements and references followed from one another, together.
constexpr int kMaxNesting = 256;

// Clamps instead of wrapping: with a = kUnbounded - 1 and b = 2, a exceeds kUnbounded - 2, so the
// result is kUnbounded.
uint64_t saturatingAdd(uint64_t a, uint64_t b) { return a > kUnbounded - b ? kUnbounded : a + b; }

uint64_t saturatingMultiply(uint64_t a, uint64_t b) { return a != 0 && b > kUnbounded / a ? kUnbounded : a * b; }

std::string_view nameOf(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

// Definitions, drawn only where something refers to them.
bool drawnWhereItStands(const xmlNode* element) {
    // Element names that only define content; each counts as one element where it sits, and its
    // contents count only through references.
    static constexpr std::string_view kDefinitions[] = {"defs", "symbol", "pattern",        "marker",        "clipPath",
                                                        "mask", "filter", "linearGradient", "radialGradient"};
    return std::find(std::begin(kDefinitions), std::end(kDefinitions), nameOf(element)) == std::end(kDefinitions);
}

std::string_view withoutOuterSpace(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

struct SVGReference {
    std::string id;
    bool marker;  // placed once per vertex
};

// The "url(#id)" references of a value.
void addURLReferences(std::string_view value, bool marker, std::vector<SVGReference>& references) {
    for (size_t at = value.find("url("); at != std::string_view::npos; at = value.find("url(", at + 4)) {
        const size_t end = value.find(')', at);
        if (end == std::string_view::npos) break;
        std::string_view target = withoutOuterSpace(value.substr(at + 4, end - at - 4));
        // A quoted target loses its first and last characters, so url('#a') and url("#a") both
        // name a.
        if (target.size() >= 2 && (target.front() == '\'' || target.front() == '"')) {
            target.remove_prefix(1);
            target.remove_suffix(1);
        }
        // Only same-document fragments count; a target such as other.svg#a, or an empty one, adds
        // nothing.
        if (target.starts_with('#')) references.push_back({std::string(target.substr(1)), marker});
    }
}

// Declarations "name: value" of a style attribute or a style sheet (whose rules' braces end them too).
void addDeclarationReferences(std::string_view text, std::vector<SVGReference>& references) {
    while (!text.empty()) {
        // Braces split pieces too, so in "g{fill:url(#p)}" the selector g forms a piece with no
        // colon and is skipped, and fill:url(#p) yields a reference to p.
        const size_t end = text.find_first_of(";{}");
        const std::string_view declaration = text.substr(0, end);
        const size_t colon = declaration.find(':');
        // Any property whose trimmed name begins with marker (marker-start, marker-mid,
        // marker-end, marker) is placed once per vertex.
        if (colon != std::string_view::npos)
            addURLReferences(declaration.substr(colon + 1),
                             withoutOuterSpace(declaration.substr(0, colon)).starts_with("marker"), references);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

// The most vertices a shape can have: its path data or points hold a number or a command for each.
uint64_t vertexBound(const xmlNode* element) {
    // Starts at two; each run of digits and each letter adds one, so "M10 20L30 40" gives 2 + 6 =
    // 8, and a decimal such as 1.5 adds two, which only raises the bound.
    uint64_t bound = 2;
    for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
        const std::string_view name = nameOf(reinterpret_cast<const xmlNode*>(attribute));
        if (name != "d" && name != "points") continue;
        for (const xmlNode* text = attribute->children; text; text = text->next) {
            if (text->type != XML_TEXT_NODE || !text->content) continue;
            bool inDigits = false;
            for (const char* c = reinterpret_cast<const char*>(text->content); *c; ++c) {
                const bool digit = *c >= '0' && *c <= '9';
                const bool command = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z');
                if ((digit && !inDigits) || command) ++bound;
                inDigits = digit;
            }
        }
    }
    return bound;
}

class DrawnElementCounter {
public:
    explicit DrawnElementCounter(xmlDoc* document) : root_(xmlDocGetRootElement(document)) {}

    uint64_t count() {
        // Without a root, or when the survey refuses the tree, the cost cannot be known and
        // kUnbounded is returned.
        if (!root_ || !survey(root_, 0)) return kUnbounded;
        // Every element is read, drawn or not.
        uint64_t total = std::max(countElement(root_, 0), documentElements_);
        for (const auto& reference : styleSheetReferences_) {
            // A style sheet may apply anywhere: marker properties are charged per document vertex,
            // the rest per element; 10 elements referring to a 3-element gradient add 30.
            const uint64_t times = reference.marker ? documentVertices_ : documentElements_;
            total = saturatingAdd(total, saturatingMultiply(times, countReferenced(reference.id, 0)));
        }
        return total;
    }

private:
    // Reads the ids, the document's size and its style sheets; false for content from entity references.
    bool survey(const xmlNode* element, int depth) {
        if (depth > kMaxNesting) return false;
        ++documentElements_;
        documentVertices_ = saturatingAdd(documentVertices_, vertexBound(element));
        for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
            // Any entity reference, in an attribute or among children, fails the whole survey,
            // since its content was never expanded and cannot be counted.
            for (const xmlNode* part = attribute->children; part; part = part->next)
                if (part->type == XML_ENTITY_REF_NODE) return false;
            const std::string_view name = nameOf(reinterpret_cast<const xmlNode*>(attribute));
            if (name == "id") ids_.try_emplace(textOf(attribute->children), element);
            // libxml2 stores attribute names without their prefix, so xlink:href is matched here
            // as well.
            if (name == "href" && embedsSVG(textOf(attribute->children))) return false;
        }
        const bool styleSheet = nameOf(element) == "style";
        for (const xmlNode* child = element->children; child; child = child->next) {
            if (child->type == XML_ENTITY_REF_NODE) return false;
            if (child->type == XML_ELEMENT_NODE && !survey(child, depth + 1)) return false;
            if (styleSheet && (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content)
                addDeclarationReferences(reinterpret_cast<const char*>(child->content), styleSheetReferences_);
        }
        return true;
    }

    uint64_t countElement(const xmlNode* element, int depth) {
        // Depth counts nesting and followed references together, so a long chain of references is
        // cut off like deep nesting.
        if (depth > kMaxNesting) return kUnbounded;
        // Memoized totals let an element that is referenced many times be walked only once.
        if (const auto counted = counted_.find(element); counted != counted_.end()) return counted->second;
        // An element still in the in-progress set is being counted further up, so reaching it
        // again means a reference loop.
        if (!counting_.insert(element).second) return kUnbounded;  // a cycle
        uint64_t total = 1;
        for (const xmlNode* child = element->children; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE) continue;
            // A definition child counts as one element and is not entered; its contents are
            // charged only where something refers to them.
            total = saturatingAdd(total, drawnWhereItStands(child) ? countElement(child, depth + 1) : 1);
        }
        for (const auto& reference : referencesOf(element)) {
            // Marker references multiply by this shape's vertex bound; every other reference
            // counts its target once.
            const uint64_t times = reference.marker ? vertexBound(element) : 1;
            total = saturatingAdd(total, saturatingMultiply(times, countReferenced(reference.id, depth + 1)));
        }
        // Leaving the in-progress set before memoizing lets later references reach this element
        // without being taken for a cycle.
        counting_.erase(element);
        counted_.emplace(element, total);
        return total;
    }

    uint64_t countReferenced(const std::string& id, int depth) {
        const auto target = ids_.find(id);
        // A reference to an id that no element carries draws nothing and costs zero.
        return target == ids_.end() ? 0 : countElement(target->second, depth);
    }

    static std::vector<SVGReference> referencesOf(const xmlNode* element) {
        std::vector<SVGReference> references;
        for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
            const std::string_view name = nameOf(reinterpret_cast<const xmlNode*>(attribute));
            // An href beginning with # refers to an element directly; any other href is only
            // scanned for url() references.
            const std::string value = textOf(attribute->children);
            if (name == "href" && withoutOuterSpace(value).starts_with('#'))
                references.push_back({std::string(withoutOuterSpace(value).substr(1)), false});
            else if (name == "style")
                addDeclarationReferences(value, references);
            else
                addURLReferences(value, name.starts_with("marker"), references);
        }
        return references;
    }

    // A picture given in the address itself is drawn with the document; one that is an SVG has costs of
    // its own.
    static bool embedsSVG(std::string_view address) {
        address = withoutOuterSpace(address);
        // Only the part before the first comma, lowercased, is checked:
        // "data:image/svg+xml;base64,..." gives a head that starts with data: and contains svg.
        std::string head(address.substr(0, address.find(',')));  // "data:" and the media type
        for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return head.starts_with("data:") && head.find("svg") != std::string::npos;
    }

    static std::string textOf(const xmlNode* parts) {
        std::string text;
        for (const xmlNode* part = parts; part; part = part->next)
            if (part->content) text += reinterpret_cast<const char*>(part->content);
        return text;
    }

    const xmlNode* root_;
    std::unordered_map<std::string, const xmlNode*> ids_;
    std::unordered_map<const xmlNode*, uint64_t> counted_;
    std::unordered_set<const xmlNode*> counting_;
    std::vector<SVGReference> styleSheetReferences_;
    uint64_t documentElements_ = 0;
    uint64_t documentVertices_ = 0;
};

}  // namespace

namespace {

// Reading stops at the element past the limit: a document that large is not held.
struct ReadingLimit {
    uint64_t elements = 0;
    uint64_t limit;
};

void startElementWithinLimit(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                             int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaulted,
                             const xmlChar** attributes) {
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    auto* reading = static_cast<ReadingLimit*>(parser->_private);
    // With a limit of 100, the 101st start tag stops the parser and is not added to the tree.
    if (++reading->elements > reading->limit) {
        xmlStopParser(parser);
        return;
    }
    xmlSAX2StartElementNs(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount, defaulted,
                          attributes);
}

}  // namespace

uint64_t SVGElementCount::of(std::string_view markup, uint64_t limit) {
    // xmlCtxtReadMemory takes the size as an int, so larger input cannot be passed and is reported
    // as kUnbounded.
    if (markup.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return kUnbounded;
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!parser || !parser->sax) return kUnbounded;
    ReadingLimit reading{0, limit};
    parser->_private = &reading;
    parser->sax->startElementNs = startElementWithinLimit;
    // Entities are left as references (an external one is never loaded) and nothing is fetched.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        xmlCtxtReadMemory(parser.get(), markup.data(), static_cast<int>(markup.size()), nullptr, nullptr, options),
        xmlFreeDoc);
    // A parse stopped at the limit is judged by the element count, whatever document it leaves
    // behind.
    if (!document || reading.elements > limit) return kUnbounded;
    return DrawnElementCounter(document.get()).count();
}
