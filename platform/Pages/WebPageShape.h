#pragma once
#include <cstddef>
#include <string>

struct GumboInternalNode;

// The shape of a page as its HTML parser (gumbo, the layout engine's own) builds it, held to what one page may
// ask of the engine. The engine's work grows with the depth of the tree (each element looks its inherited style
// up through its ancestors, and the engine walks the tree by recursion), about two and a half times with each
// table a part lies in (a table lays its cells out several times), with the cells of its tables' grids (every row
// as wide as the widest) and with the parse errors it records deep in the tree (each copies the open elements).
// A page past a bound is not handed to the engine: it fails at once rather than at the process's limits.
//
//     if (!WebPageShape::of(markup).withinBounds) fail();
class WebPageShape {
public:
    // Deeper than this, the page is refused (browsers stop nesting at a few hundred).
    static constexpr size_t kMaximumDepth = 256;
    // Tables within tables.
    static constexpr size_t kMaximumNestedTables = 16;
    // Each table around an element multiplies its weight by this.
    static constexpr double kTableWeightFactor = 2.5;
    // Elements, each counted kTableWeightFactor^n times when it lies in n nested tables: the layout's work,
    // from above. A megabyte of the plainest markup (250,000 paragraphs) weighs 250,000, a table of 100,000 rows
    // 500,000, twelve tables within tables 400,000 at most.
    static constexpr double kMaximumLayoutWeight = 1'000'000;
    // The cells of all tables' grids (rows times columns, spans included): about 100 bytes each to the engine.
    // The engine takes a span as it is written (no clamp at 1,000 columns as browsers have).
    static constexpr size_t kMaximumTableCells = 1'000'000;
    // The parse errors counted (the parser stops recording there), and their weight: errors times the depth of
    // the tree, what the engine's parse copies for them from above.
    static constexpr size_t kErrorsCounted = 10'000;
    static constexpr size_t kMaximumErrorWeight = 2'000'000;

    size_t elements = 0;
    size_t depth = 0;         // deepest element, the html element at 1
    size_t nestedTables = 0;  // most tables one element lies in
    double layoutWeight = 0;
    size_t tableCells = 0;
    size_t errors = 0;  // at most kErrorsCounted; counted only in a tree within the other bounds and deep enough
    bool withinBounds = true;

    // The shape of `html` (UTF-8, read up to its first NUL as the engine reads it).
    static WebPageShape of(const std::string& html);

private:
    void measure(const GumboInternalNode& document);
    bool count(size_t elementDepth, size_t tables);
};
