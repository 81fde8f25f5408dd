#include "WebPageBounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gumbo.h>
#include <litehtml/litehtml.h>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "WebPageMarkup.h"

namespace {

// Counts one element, `depth` deep in `tables` nested tables, in `shape`; false once a bound is passed.
bool countElementIn(WebPageBounds::Shape& shape, size_t depth, size_t tables) {
    ++shape.elements;
    shape.depth = std::max(shape.depth, depth);
    shape.nestedTables = std::max(shape.nestedTables, tables);
    shape.layoutWeight += std::pow(WebPageBounds::kTableWeightFactor, static_cast<double>(tables));
    if (shape.depth > WebPageBounds::kMaximumDepth || shape.nestedTables > WebPageBounds::kMaximumNestedTables ||
        shape.layoutWeight > WebPageBounds::kMaximumLayoutWeight)
        shape.withinBounds = false;
    return shape.withinBounds;
}

std::string_view attributeValue(const GumboElement& element, const char* name) {
    const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, name);
    return attribute != nullptr ? attribute->value : "";
}

// The grids of a page's tables as the engine builds them, from above: each row as wide as the widest row
// of its table together with every cell that spans rows into it.
class TableGrids {
public:
    void addCell(uint64_t table, uint64_t row, const GumboElement& cell) {
        const auto colspan = static_cast<size_t>(
            WebPageMarkup::spanValue(attributeValue(cell, "colspan"), WebPageMarkup::kMaximumColspan));
        const long rowspan = WebPageMarkup::spanValue(attributeValue(cell, "rowspan"), WebPageMarkup::kMaximumRowspan);
        Grid& grid = grids_[table];
        size_t& width = grid.rowWidths[row];
        width += colspan;
        grid.widestRow = std::max(grid.widestRow, width);
        if (rowspan > 1) grid.spanningWidth += colspan;
    }

    size_t cells() const {
        size_t cells = 0;
        for (const auto& [table, grid] : grids_) cells += grid.rowWidths.size() * (grid.widestRow + grid.spanningWidth);
        return cells;
    }

private:
    struct Grid {
        std::unordered_map<uint64_t, size_t> rowWidths;
        size_t widestRow = 0;
        size_t spanningWidth = 0;
    };
    std::unordered_map<uint64_t, Grid> grids_;
};

bool isTable(const litehtml::element& element) {
    const litehtml::style_display display = element.get_display();
    return display == litehtml::display_table || display == litehtml::display_inline_table;
}

}  // namespace

std::optional<std::string> WebPageBounds::boundedMarkup(const std::string& html) {
    std::string markup;
    {
        // Parse errors are not kept: deep in the tree, each costs a copy of the open elements.
        const WebPageMarkup page(html, 0);
        if (!page.parsed() || !measure(page.document()).withinBounds) return std::nullopt;
        markup = page.write();
    }
    // The engine parses what is written with the same parser, keeping every error: this is its tree. It
    // cannot be stopped while it parses, which takes about as long as the parse here: what is written holds
    // no templates, and its tree is within the depth bound, so the parser's work per tag is bounded.
    const WebPageMarkup written(markup, WebPageMarkup::kMaximumErrors);
    if (!written.parsed() || written.tooManyErrors() || !measure(written.document()).withinBounds) return std::nullopt;
    return markup;
}

WebPageBounds::Shape WebPageBounds::measure(const std::string& html) {
    const WebPageMarkup page(html, 0);
    return page.parsed() ? measure(page.document()) : Shape{.withinBounds = false};
}

WebPageBounds::Shape WebPageBounds::measure(const GumboNode& document) {
    Shape shape;
    struct Visit {
        const GumboNode* node;
        size_t depth;
        size_t tables;
        uint64_t table;  // the innermost table (0: none)
        uint64_t row;    // the innermost row of that table (0: none)
    };
    TableGrids grids;
    uint64_t lastId = 0;
    std::vector<Visit> toVisit;
    const auto visitChildren = [&](const GumboVector& children, const Visit& parent) {
        for (unsigned i = children.length; i-- > 0;) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            if (child->type == GUMBO_NODE_ELEMENT || child->type == GUMBO_NODE_TEMPLATE)
                toVisit.push_back({child, parent.depth + 1, parent.tables, parent.table, parent.row});
        }
    };
    visitChildren(document.v.document.children, {&document, 0, 0, 0, 0});
    while (!toVisit.empty() && shape.withinBounds) {
        Visit visit = toVisit.back();
        toVisit.pop_back();
        const GumboElement& element = visit.node->v.element;
        const std::string_view name = WebPageMarkup::tagNameOf(*visit.node);
        const uint64_t id = ++lastId;
        if (name == "table") {
            ++visit.tables;
            visit.table = id;
            visit.row = 0;
        } else if (name == "tr") {
            visit.row = id;
        } else if (name == "td" || name == "th") {
            grids.addCell(visit.table, visit.row != 0 ? visit.row : id, element);  // a cell out of rows: its own
        }
        if (!countElementIn(shape, visit.depth, visit.tables)) break;
        visitChildren(element.children, visit);
    }
    shape.tableCells = grids.cells();
    if (shape.tableCells > kMaximumTableCells) shape.withinBounds = false;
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
