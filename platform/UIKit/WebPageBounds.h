#pragma once
#include <cstddef>
#include <optional>
#include <string>

struct GumboInternalNode;
namespace litehtml {
class element;
}

// What one page may ask of the layout engine, held on the tree its HTML parser builds. The engine's work
// grows with the depth of the tree (each element looks its inherited style up through its ancestors, and
// the engine walks the tree by recursion), up to two and a half times with each table a part lies in (a table lays
// its cells out several times: measured, 2.3 times the work for each table around), and with the cells of
// its tables' grids (every row as wide as the widest).
// A page past a bound is not laid out at all.
class WebPageBounds {
public:
    // Deeper than this, the page is refused (browsers stop nesting at a few hundred).
    static constexpr size_t kMaximumDepth = 256;
    // Tables within tables.
    static constexpr size_t kMaximumNestedTables = 16;
    // Each table around an element multiplies its weight by this.
    static constexpr double kTableWeightFactor = 2.5;
    // Elements, each counted kTableWeightFactor^n times when it lies in n nested tables: the layout's work,
    // from above. A megabyte of the plainest markup (250,000 paragraphs) weighs 250,000 and takes the
    // engine about 4 s, a table of 100,000 rows 500,000 and 2.3 s; the old documentation pages laid out in
    // six tables within tables weigh up to 300,000 and take 0.2 s, a page of twelve tables within tables
    // 400,000. What the weight lets through and still takes long is stopped by the layout's budget.
    static constexpr double kMaximumLayoutWeight = 1'000'000;
    // The cells of all tables' grids (rows times columns, spans included): about 100 bytes each to the
    // engine.
    static constexpr size_t kMaximumTableCells = 1'000'000;

    struct Shape {
        size_t elements = 0;
        size_t depth = 0;         // deepest element, the html element at 1
        size_t nestedTables = 0;  // most tables one element lies in
        double layoutWeight = 0;
        size_t tableCells = 0;
        bool withinBounds = true;
    };

    // The markup the engine is given for `html`: the tree its parser builds, written back (WebPageMarkup),
    // when both that tree and the one the engine builds from what is written are within the bounds;
    // nothing for a page past them.
    static std::optional<std::string> boundedMarkup(const std::string& html);

    // The tree the parser builds from `html`, measured.
    static Shape measure(const std::string& html);
    // The same for a parsed document (walked without recursion: the tree is the page's to shape).
    static Shape measure(const GumboInternalNode& document);

    // The same bounds on the tree the engine built, after its styles are applied: tables made by style
    // rather than by tags are caught here. Text counts with its element.
    static Shape measureTree(const litehtml::element& root);
    static bool admitsTree(const litehtml::element& root) { return measureTree(root).withinBounds; }
};
