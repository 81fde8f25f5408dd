#pragma once
#include <cstddef>
#include <string_view>

// What one page may ask of the layout engine, read from its markup before the engine parses it. The
// engine's work grows with the depth of the tree (each element looks its inherited style up through its
// ancestors), about threefold with each table a part lies in (a table lays its cells out several times),
// and its parser's with the depth at which formatting elements stay open. A page past a bound is not
// laid out at all.
//
// The markup is read as the HTML parser builds its tree, closely enough to bound it from above: start and
// end tags, the elements a start tag closes (a paragraph, list item, row or cell before the next one), the
// formatting elements a parser reopens after an implied close (at most three alike, as it does), and the
// elements it adds itself (html, head, body, a table's body). Comments, doctypes and the text of scripts,
// styles, titles and text areas are skipped.
class WebPageBounds {
public:
    // Deeper than this, the page is refused (browsers stop nesting at a few hundred).
    static constexpr size_t kMaximumDepth = 256;
    // Tables within tables.
    static constexpr size_t kMaximumNestedTables = 8;
    // Elements, each counted 3^n times when it lies in n nested tables: the layout's work. A weight of
    // 100,000 takes the engine about half a second to a second and a half (a list or a table of that many
    // elements); the old documentation pages laid out in six tables within tables weigh 300,000 to
    // 600,000 and take a tenth of that.
    static constexpr double kMaximumLayoutWeight = 600'000;

    struct Shape {
        size_t elements = 0;
        size_t depth = 0;         // deepest element, the html element at 1
        size_t nestedTables = 0;  // most tables one element lies in
        double layoutWeight = 0;
        bool withinBounds = true;
    };

    // Reads the markup until its end, or until a bound is passed (then withinBounds is false and the
    // numbers are those reached so far).
    static Shape measure(std::string_view html);
    static bool admits(std::string_view html) { return measure(html).withinBounds; }
};
