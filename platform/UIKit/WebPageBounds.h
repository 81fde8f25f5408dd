#pragma once
#include <cstddef>
#include <string_view>

namespace litehtml {
class element;
}

// What one page may ask of the layout engine, read from its markup before the engine parses it. The
// engine's work grows with the depth of the tree (each element looks its inherited style up through its
// ancestors), up to threefold with each table a part lies in (a table lays its cells out several times),
// and its parser's time and memory with the depth at which tags meet the tree (it looks formatting
// elements up among the open ones, and copies the open ones for every parse error). A page past a bound
// is not laid out at all.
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
    // Elements, each counted 3^n times when it lies in n nested tables: the layout's work, from above. A
    // megabyte of the plainest markup (250,000 paragraphs) weighs 250,000 and takes the engine about 4 s,
    // a table of 100,000 rows 600,000 and 2.3 s; the old documentation pages laid out in six tables within
    // tables weigh up to 900,000 and take 0.2 s, a thousand paragraphs six tables deep 0.1 s.
    static constexpr double kMaximumLayoutWeight = 1'000'000;
    // The engine's parser keeps, for each parse error, a copy of the elements open at that point: a page of
    // stray end tags 250 elements deep costs it half a GB. The elements open at each tag, added up (an
    // error per tag at most), cost 8 bytes each there.
    static constexpr size_t kMaximumOpenElementsAtTags = 8'000'000;

    struct Shape {
        size_t elements = 0;
        size_t depth = 0;         // deepest element, the html element at 1
        size_t nestedTables = 0;  // most tables one element lies in
        double layoutWeight = 0;
        size_t openElementsAtTags = 0;
        bool withinBounds = true;
    };

    // Reads the markup until its end, or until a bound is passed (then withinBounds is false and the
    // numbers are those reached so far).
    static Shape measure(std::string_view html);
    static bool admits(std::string_view html) { return measure(html).withinBounds; }

    // The same bounds on the tree the engine parsed, before it lays it out: what the reading above cannot
    // foresee of its parser (and tables made by style rather than by tags) is caught here. Text counts with
    // its element.
    static Shape measureTree(const litehtml::element& root);
    static bool admitsTree(const litehtml::element& root) { return measureTree(root).withinBounds; }
};
