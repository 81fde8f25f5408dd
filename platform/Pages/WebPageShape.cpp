#include "WebPageShape.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gumbo.h>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// The parser's time at the end of a page grows with the square of the templates left open (it looks the whole
// stack of open elements over for each). To measure a page, its templates are parsed as elements of another
// name, which nest and end as any element does; the engine makes nothing of a template's contents, but the
// depth of its templates is the parser's work, so they count with the rest.
constexpr std::string_view kTemplate = "template";
constexpr std::string_view kInertTemplate = "template-inert";

bool isTagEnd(char c) { return c == '>' || c == '/' || std::isspace(static_cast<unsigned char>(c)); }

bool namesTemplateAt(std::string_view html, size_t name) {
    const size_t end = name + kTemplate.size();
    if (end >= html.size() || !isTagEnd(html[end])) return false;
    return std::equal(kTemplate.begin(), kTemplate.end(), html.begin() + static_cast<std::ptrdiff_t>(name),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

std::string withInertTemplates(std::string_view html) {
    std::string out;
    size_t copied = 0;
    for (size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
        const size_t name = at + 1 + (at + 1 < html.size() && html[at + 1] == '/' ? 1 : 0);
        if (!namesTemplateAt(html, name)) continue;
        out.append(html, copied, name - copied);
        out += kInertTemplate;
        copied = name + kTemplate.size();
    }
    out.append(html, copied);
    return out;
}

// A parse of `html`, recording at most `errors` parse errors.
class Parse {
public:
    Parse(const std::string& html, int errors) : options_(kGumboDefaultOptions) {
        options_.max_errors = errors;
        output_ = gumbo_parse_with_options(&options_, html.c_str(), html.size());
    }
    ~Parse() { gumbo_destroy_output(&options_, output_); }
    Parse(const Parse&) = delete;
    Parse& operator=(const Parse&) = delete;

    const GumboNode& document() const { return *output_->document; }
    size_t errors() const { return output_->errors.length; }

private:
    GumboOptions options_;
    GumboOutput* output_;
};

// A colspan or rowspan as the engine reads it (its leading number; 1 for none, 0 or less), at most `maximum`.
size_t spanOf(const GumboElement& cell, const char* name, size_t maximum) {
    const GumboAttribute* attribute = gumbo_get_attribute(&cell.attributes, name);
    if (attribute == nullptr) return 1;
    const char* at = attribute->value;
    while (std::isspace(static_cast<unsigned char>(*at))) ++at;
    if (*at == '-') return 1;
    if (*at == '+') ++at;
    size_t span = 0;
    for (; std::isdigit(static_cast<unsigned char>(*at)); ++at) span = std::min(maximum, span * 10 + (*at - '0'));
    return std::max<size_t>(span, 1);
}

// The grids of a page's tables as the engine builds them, from above: each row as wide as the widest row of its
// table together with every cell that spans rows into it.
class TableGrids {
public:
    void addCell(uint64_t table, uint64_t row, const GumboElement& cell) {
        const size_t colspan = spanOf(cell, "colspan", WebPageShape::kMaximumTableCells + 1);
        Grid& grid = grids_[table];
        size_t& width = grid.rowWidths[row];
        width = std::min(width + colspan, WebPageShape::kMaximumTableCells + 1);
        grid.widestRow = std::max(grid.widestRow, width);
        if (spanOf(cell, "rowspan", 2) > 1) grid.spanningWidth += colspan;
    }

    size_t cells() const {
        double cells = 0;
        for (const auto& [table, grid] : grids_)
            cells += double(grid.rowWidths.size()) * double(grid.widestRow + grid.spanningWidth);
        return static_cast<size_t>(std::min(cells, double(WebPageShape::kMaximumTableCells + 1)));
    }

private:
    struct Grid {
        std::unordered_map<uint64_t, size_t> rowWidths;
        size_t widestRow = 0;
        size_t spanningWidth = 0;
    };
    std::unordered_map<uint64_t, Grid> grids_;
};

}  // namespace

WebPageShape WebPageShape::of(const std::string& html) {
    WebPageShape shape;
    const std::string measured = withInertTemplates(std::string_view(html.c_str(), std::strlen(html.c_str())));
    // Parse errors are not recorded here: deep in the tree, each costs a copy of the open elements.
    shape.measure(Parse(measured, 0).document());
    // The errors counted can only pass their bound in a tree this deep: most pages are parsed once.
    if (!shape.withinBounds || kErrorsCounted * shape.depth <= kMaximumErrorWeight) return shape;
    shape.errors = Parse(measured, static_cast<int>(kErrorsCounted)).errors();
    shape.withinBounds = shape.errors * shape.depth <= kMaximumErrorWeight;
    return shape;
}

// Counts one element, `elementDepth` deep in `tables` nested tables; false once a bound is passed.
bool WebPageShape::count(size_t elementDepth, size_t tables) {
    ++elements;
    depth = std::max(depth, elementDepth);
    nestedTables = std::max(nestedTables, tables);
    layoutWeight += std::pow(kTableWeightFactor, static_cast<double>(tables));
    withinBounds =
        depth <= kMaximumDepth && nestedTables <= kMaximumNestedTables && layoutWeight <= kMaximumLayoutWeight;
    return withinBounds;
}

// Walked with a list of its own rather than by recursion: the tree is the page's to shape.
void WebPageShape::measure(const GumboNode& document) {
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
    while (!toVisit.empty()) {
        Visit visit = toVisit.back();
        toVisit.pop_back();
        const GumboElement& element = visit.node->v.element;
        const uint64_t id = ++lastId;
        if (element.tag == GUMBO_TAG_TABLE) {
            ++visit.tables;
            visit.table = id;
            visit.row = 0;
        } else if (element.tag == GUMBO_TAG_TR) {
            visit.row = id;
        } else if (element.tag == GUMBO_TAG_TD || element.tag == GUMBO_TAG_TH) {
            grids.addCell(visit.table, visit.row != 0 ? visit.row : id, element);  // a cell out of rows: its own
        }
        if (!count(visit.depth, visit.tables)) return;
        visitChildren(element.children, visit);
    }
    tableCells = grids.cells();
    withinBounds = tableCells <= kMaximumTableCells;
}
