#include "WebPageBounds.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <litehtml/litehtml.h>
#include <optional>
#include <string>
#include <vector>

namespace {

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool isVoid(std::string_view name) {
    return isOneOf(name, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img", "image",
                          "input", "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

bool isFormatting(std::string_view name) {
    return isOneOf(name,
                   {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt", "u"});
}

// Elements whose opening puts a marker on the list of formatting elements to reopen.
bool isMarkerElement(std::string_view name) {
    return isOneOf(name, {"applet", "caption", "marquee", "object", "td", "template", "th"});
}

// Elements a search for an open element stops at (the parser's scopes).
bool isScopeBoundary(std::string_view name) {
    return isOneOf(name, {"applet", "caption", "html", "marquee", "object", "table", "td", "template", "th"});
}

// Start tags that close an open paragraph and reopen no formatting element.
bool closesParagraph(std::string_view name) {
    return isOneOf(name, {"address", "article",   "aside", "blockquote", "center",   "details",    "dialog", "dir",
                          "div",     "dl",        "dd",    "dt",         "fieldset", "figcaption", "figure", "footer",
                          "form",    "h1",        "h2",    "h3",         "h4",       "h5",         "h6",     "header",
                          "hgroup",  "hr",        "li",    "listing",    "main",     "menu",       "nav",    "ol",
                          "p",       "plaintext", "pre",   "section",    "summary",  "ul",         "xmp"});
}

bool isTableSection(std::string_view name) { return isOneOf(name, {"tbody", "thead", "tfoot"}); }

// Elements whose content is text up to their own end tag.
bool hasRawText(std::string_view name) {
    return isOneOf(name, {"iframe", "noembed", "noframes", "script", "style", "textarea", "title", "xmp"});
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Counts one element, `depth` deep in `tables` nested tables, in `shape`; false once a bound is passed.
bool countElementIn(WebPageBounds::Shape& shape, size_t depth, size_t tables) {
    ++shape.elements;
    shape.depth = std::max(shape.depth, depth);
    shape.nestedTables = std::max(shape.nestedTables, tables);
    shape.layoutWeight += std::pow(3.0, static_cast<double>(tables));
    if (shape.depth > WebPageBounds::kMaximumDepth || shape.nestedTables > WebPageBounds::kMaximumNestedTables ||
        shape.layoutWeight > WebPageBounds::kMaximumLayoutWeight)
        shape.withinBounds = false;
    return shape.withinBounds;
}

// Builds the estimate of the tree as the markup is read.
class TreeEstimate {
public:
    explicit TreeEstimate(WebPageBounds::Shape& shape) : shape_(shape) {
        for (int implied = 0; implied < 3; ++implied) countElement(implied == 2 ? 2 : 1, 0);  // html, head, body
    }

    bool withinBounds() const { return shape_.withinBounds; }

    void text(std::string_view content) {
        if (content.empty()) return;
        const bool whiteSpace = std::all_of(content.begin(), content.end(), isSpace);
        if (whiteSpace && !open_.empty() && isOneOf(open_.back().name, {"table", "tbody", "thead", "tfoot", "tr"}))
            return;
        reopenFormatting();
    }

    void startTag(const std::string& name, std::string_view attributes) {
        countTag();
        if (isOneOf(name, {"html", "head", "body"})) return;
        closeImpliedBy(name);
        if (!closesParagraph(name)) reopenFormatting();
        if (name == "tr") openTableSection();
        if (name == "td" || name == "th") {
            openTableSection();
            if (nearestTablePart() != "tr") push("tr");
        }
        if (isVoid(name)) {
            countElement(depth() + 1, tablesOpen());
            return;
        }
        push(name);
        if (isFormatting(name)) addFormatting(name, attributes);
    }

    void endTag(const std::string& name) {
        countTag();
        if (isFormatting(name)) {
            closeFormatting(name);
            return;
        }
        if (auto found = openIndexOf(name, !isScopeBoundary(name))) popTo(*found);
    }

private:
    struct Open {
        std::string name;
        size_t id;
    };
    struct Formatting {
        bool marker = false;
        std::string name;
        std::string key;  // name and attributes: what makes two alike
        std::optional<size_t> openId;
    };

    size_t depth() const { return 2 + open_.size(); }
    size_t tablesOpen() const { return tablesOpen_; }

    void countElement(size_t depth, size_t tables) { countElementIn(shape_, depth, tables); }

    void countTag() {
        shape_.openElementsAtTags += depth();
        if (shape_.openElementsAtTags > WebPageBounds::kMaximumOpenElementsAtTags) shape_.withinBounds = false;
    }

    size_t push(const std::string& name) {
        if (name == "table") ++tablesOpen_;
        countElement(depth() + 1, tablesOpen_);
        open_.push_back({name, ++lastId_});
        if (isMarkerElement(name)) formatting_.push_back({.marker = true});
        return lastId_;
    }

    void popTo(size_t index) {
        while (open_.size() > index) {
            const Open popped = std::move(open_.back());
            open_.pop_back();
            if (popped.name == "table") --tablesOpen_;
            if (isMarkerElement(popped.name)) clearFormattingToMarker();
            for (auto& entry : formatting_) {
                if (entry.openId == popped.id) entry.openId.reset();
            }
        }
    }

    // The open element named so, searched from the innermost; with `withinScope` the search stops at
    // a scope's boundary.
    std::optional<size_t> openIndexOf(std::string_view name, bool withinScope) const {
        for (size_t i = open_.size(); i-- > 0;) {
            if (open_[i].name == name) return i;
            if (withinScope && isScopeBoundary(open_[i].name)) return std::nullopt;
        }
        return std::nullopt;
    }

    std::string_view nearestTablePart() const {
        for (size_t i = open_.size(); i-- > 0;) {
            const std::string& name = open_[i].name;
            if (name == "table" || name == "tr" || isTableSection(name)) return name;
            if (name == "td" || name == "th" || name == "caption") return name;
        }
        return "";
    }

    void openTableSection() {
        if (nearestTablePart() == "table") push("tbody");
    }

    // The elements a start tag closes before it opens.
    void closeImpliedBy(const std::string& name) {
        if (closesParagraph(name)) {
            if (auto paragraph = openIndexOf("p", true)) popTo(*paragraph);
        }
        if (name == "li") closeWithin({"li"}, {"ul", "ol"});
        if (name == "dd" || name == "dt") closeWithin({"dd", "dt"}, {"dl"});
        if (name == "option" || name == "optgroup") closeWithin({"option"}, {"select", "optgroup"});
        if (isOneOf(name, {"h1", "h2", "h3", "h4", "h5", "h6"}) && !open_.empty() &&
            isOneOf(open_.back().name, {"h1", "h2", "h3", "h4", "h5", "h6"}))
            popTo(open_.size() - 1);
        if (name == "tr") closeInTable({"tr"}, {"tbody", "thead", "tfoot"});
        if (name == "td" || name == "th") closeInTable({"td", "th"}, {"tr"});
        if (isTableSection(name) || name == "caption" || name == "colgroup") {
            if (auto table = openIndexOf("table", false)) popTo(*table + 1);
        }
        if (name == "a") closeFormatting("a");
    }

    // Closes the innermost open element of `names` unless one of `stops` (or a table's boundary) is inside it.
    void closeWithin(std::initializer_list<std::string_view> names, std::initializer_list<std::string_view> stops) {
        closeInnermost(names, stops, isScopeBoundary);
    }

    // Closes the innermost open element of `names` in the innermost table, cells and all within it.
    void closeInTable(std::initializer_list<std::string_view> names, std::initializer_list<std::string_view> stops) {
        closeInnermost(names, stops, [](std::string_view open) { return open == "table"; });
    }

    // Closes the innermost open element of `names` unless one of `stops`, or an element `isBoundary` holds,
    // is inside it.
    void closeInnermost(std::initializer_list<std::string_view> names, std::initializer_list<std::string_view> stops,
                        bool (*isBoundary)(std::string_view)) {
        for (size_t i = open_.size(); i-- > 0;) {
            const std::string& open = open_[i].name;
            if (isOneOf(open, names)) {
                popTo(i);
                return;
            }
            if (isOneOf(open, stops) || isBoundary(open)) return;
        }
    }

    void addFormatting(const std::string& name, std::string_view attributes) {
        std::string key = name + ' ' + std::string(attributes);
        // At most three alike since the last marker: the earliest goes.
        size_t alike = 0;
        size_t earliest = formatting_.size();
        for (size_t i = formatting_.size(); i-- > 0 && !formatting_[i].marker;) {
            if (formatting_[i].key != key) continue;
            ++alike;
            earliest = i;
        }
        if (alike >= 3) formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(earliest));
        formatting_.push_back({.name = name, .key = std::move(key), .openId = open_.back().id});
    }

    void closeFormatting(std::string_view name) {
        for (size_t i = formatting_.size(); i-- > 0 && !formatting_[i].marker;) {
            if (formatting_[i].name != name) continue;
            const std::optional<size_t> id = formatting_[i].openId;
            formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(i));
            if (!id) return;
            for (size_t at = open_.size(); at-- > 0;) {
                if (open_[at].id == *id) {
                    popTo(at);
                    return;
                }
            }
            return;
        }
        if (auto found = openIndexOf(name, true)) popTo(*found);
    }

    void clearFormattingToMarker() {
        while (!formatting_.empty()) {
            const bool marker = formatting_.back().marker;
            formatting_.pop_back();
            if (marker) return;
        }
    }

    // Formatting elements closed by an implied end are opened again, innermost last.
    void reopenFormatting() {
        size_t first = formatting_.size();
        while (first > 0 && !formatting_[first - 1].marker && !formatting_[first - 1].openId) --first;
        for (size_t i = first; i < formatting_.size() && withinBounds(); ++i) {
            formatting_[i].openId = push(formatting_[i].name);
        }
    }

    WebPageBounds::Shape& shape_;
    std::vector<Open> open_;
    std::vector<Formatting> formatting_;
    size_t tablesOpen_ = 0;
    size_t lastId_ = 0;
};

std::string lowercaseName(std::string_view html, size_t& at) {
    std::string name;
    while (at < html.size() && !isSpace(html[at]) && html[at] != '/' && html[at] != '>') {
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[at])));
        ++at;
    }
    return name;
}

// From just after a tag's name to just after its closing '>': the attributes' text, quotes honoured.
std::string_view attributesOfTag(std::string_view html, size_t& at) {
    const size_t start = at;
    char quote = 0;
    for (; at < html.size(); ++at) {
        const char c = html[at];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return html.substr(start, at++ - start);
        }
    }
    return html.substr(start);
}

// Where the raw text of an element ends: at its end tag, else at the end of the markup.
size_t endOfRawText(std::string_view html, size_t from, const std::string& name) {
    for (size_t at = html.find("</", from); at != std::string_view::npos; at = html.find("</", at + 2)) {
        size_t nameAt = at + 2;
        if (lowercaseName(html, nameAt) == name) return at;
    }
    return html.size();
}

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

bool isTable(const litehtml::element& element) {
    const litehtml::style_display display = element.get_display();
    return display == litehtml::display_table || display == litehtml::display_inline_table;
}

}  // namespace

WebPageBounds::Shape WebPageBounds::measure(std::string_view html) {
    Shape shape;
    TreeEstimate tree(shape);
    size_t at = 0;
    while (at < html.size() && tree.withinBounds()) {
        const size_t tag = html.find('<', at);
        if (tag != at) {
            tree.text(html.substr(at, tag == std::string_view::npos ? std::string_view::npos : tag - at));
            if (tag == std::string_view::npos) break;
            at = tag;
            continue;
        }
        if (html.substr(at, 4) == "<!--") {
            const size_t end = html.find("-->", at + 4);
            at = end == std::string_view::npos ? html.size() : end + 3;
        } else if (at + 1 < html.size() && (html[at + 1] == '!' || html[at + 1] == '?')) {
            const size_t end = html.find('>', at);
            at = end == std::string_view::npos ? html.size() : end + 1;
        } else if (at + 2 < html.size() && html[at + 1] == '/' && isLetter(html[at + 2])) {
            at += 2;
            const std::string name = lowercaseName(html, at);
            attributesOfTag(html, at);
            tree.endTag(name);
        } else if (at + 1 < html.size() && isLetter(html[at + 1])) {
            ++at;
            const std::string name = lowercaseName(html, at);
            tree.startTag(name, attributesOfTag(html, at));
            if (hasRawText(name)) at = endOfRawText(html, at, name);
        } else {
            tree.text(html.substr(at, 1));
            ++at;
        }
    }
    return shape;
}

WebPageBounds::Shape WebPageBounds::measureTree(const litehtml::element& root) {
    Shape shape;
    struct Visit {
        const litehtml::element* element;
        size_t depth;
        size_t tables;
    };
    // Walked with a list of its own rather than by recursion: the tree is the page's to shape.
    std::vector<Visit> toVisit{{&root, 1, isTable(root) ? 1u : 0u}};
    while (!toVisit.empty()) {
        const Visit visit = toVisit.back();
        toVisit.pop_back();
        if (dynamic_cast<const litehtml::html_tag*>(visit.element) == nullptr) continue;  // text
        if (!countElementIn(shape, visit.depth, visit.tables)) break;
        const size_t children = visit.element->get_children_count();
        for (size_t i = 0; i < children; ++i) {
            const litehtml::element::ptr child = visit.element->get_child(static_cast<int>(i));
            if (child) toVisit.push_back({child.get(), visit.depth + 1, visit.tables + (isTable(*child) ? 1 : 0)});
        }
    }
    return shape;
}
