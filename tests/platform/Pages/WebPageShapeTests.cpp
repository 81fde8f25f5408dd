/*
 * Parses HTML with WebPageShape::of and checks its withinBounds verdict, and the tree depth of
 * pages it accepts. Foreign content, unclosed elements, huge spans, stray end tags and table
 * nesting are covered, as are the shared hostile pages, which each state whether they should be
 * refused. describe() prints every counter of the shape in the failure message.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Pages/WebPageShape.h"
#include "support/HostilePages.h"

namespace {

// Reserving the full length up front keeps the megabyte-sized inputs from being copied over and
// over as they grow.
std::string repeated(const std::string& part, size_t times) {
    std::string text;
    text.reserve(part.size() * times);
    for (size_t i = 0; i < times; ++i) text += part;
    return text;
}

std::string describe(const WebPageShape& shape) {
    return std::to_string(shape.elements) + " elements, depth " + std::to_string(shape.depth) + ", " +
           std::to_string(shape.nestedTables) + " tables deep, weight " + std::to_string(shape.layoutWeight) + ", " +
           std::to_string(shape.tableCells) + " cells, " + std::to_string(shape.errors) + " errors";
}

// The bounds hold on the tree the parser builds, foreign content (svg, math, templates) included, where tags nest
// that would close each other in HTML.
TEST(WebPageShape, HoldsTheTreeTheParserBuildsToTheBounds) {
    struct Case {
        std::string name;
        std::string html;
        size_t depth;  // of a page shown, the html element at 1
        bool shown;
    };
    // Depths trace the parser's tree. Twelve nested tables add table, tbody, tr and td, 4 levels
    // each, giving 48 + html + body = 50. A new <p> closes the previous one, so a megabyte of
    // paragraphs stays at depth 3. 250 divs reach 252, yet 300 are refused, and twelve tables pass
    // where seventeen do not. 150 divs inside an svg title give html, body, svg, title + 150 =
    // 154.
    const std::vector<Case> cases = {
        {"an article", "<h1>爱心手册</h1><p>如何捐款？</p><ul><li>第一条</li></ul>", 4, true},
        {"unclosed paragraphs, items and cells",
         repeated("<p>段落<ul><li><b>条目<li>条目</ul>", 400) + "<table>" + repeated("<tr><td>格<td>格", 400), 8, true},
        {"a megabyte of paragraphs", repeated("<p>x", 250'000), 3, true},
        {"a 1,000 KB list", "<ul>" + repeated("<li>条目", 100'000) + "</ul>", 4, true},
        {"a 1,000 KB table", "<table>" + repeated("<tr><td>x", 111'000) + "</table>", 6, true},
        {"1,000 KB of linked items", repeated("<li><a href=\"/p?id=1\">项目</a>", 30'000), 4, true},
        {"250 nested blocks", repeated("<div>", 250), 252, true},
        {"twelve tables within tables", repeated("<table><tr><td>格", 12), 50, true},
        {"300 rows of cells 1,000 columns wide", "<table>" + repeated("<tr><td colspan=\"1000\">x", 300), 6, true},
        {"a cell spanning 70,000 rows", "<table><tr><td rowspan=\"70000\">x<tr><td>y</table>", 6, true},
        {"templates closed as they go", repeated("<template><p>模板</p></template>", 20'000), 4, true},
        {"300 nested blocks", repeated("<div>", 300), 0, false},
        {"30,000 inputs after an svg", "<svg>" + repeated("<input>", 30000), 0, false},
        {"svg rows, cells and titles", repeated("<svg><tr><td><title><tr>", 100), 0, false},
        {"math rows, cells and operators", repeated("<math><tr><td><mo><tr>", 100), 0, false},
        {"templates within templates", repeated("<template><template><td>", 300), 0, false},
        {"seventeen tables within tables", repeated("<table><tr><td>格", 17), 0, false},
        {"1,000 paragraphs ten tables deep", repeated("<table><tr><td>", 10) + repeated("<p>x", 1000), 0, false},
        {"300 rows of cells 1,000,000 columns wide", "<table>" + repeated("<tr><td colspan=\"1000000\">x", 300), 0,
         false},
        {"2,000 rows of cells 1,000 columns wide", "<table>" + repeated("<tr><td colspan=\"1000\">x", 2000), 0, false},
        {"stray end tags 250 blocks deep in an svg title",
         "<svg><title>" + repeated("<div>", 250) + repeated("</x>", 10'000), 0, false},
        {"stray end tags 150 blocks deep in an svg title",
         "<svg><title>" + repeated("<div>", 150) + repeated("</x>", 10'000), 154, true},
        {"a NUL ends the page", "<p>x" + std::string(1, '\0') + repeated("<div>", 300), 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WebPageShape shape = WebPageShape::of(c.html);
        EXPECT_EQ(shape.withinBounds, c.shown) << describe(shape);
        // Depth is compared only for pages within bounds.
        if (c.shown) {
            EXPECT_EQ(shape.depth, c.depth) << describe(shape);
        }
    }
}

TEST(WebPageShape, RefusesTheHostileShapesThatWouldRunToTheProcessorLimit) {
    for (const HostilePage& page : hostilePages()) {
        SCOPED_TRACE(page.name);
        const WebPageShape shape = WebPageShape::of(page.html);
        EXPECT_EQ(shape.withinBounds, !page.refused) << describe(shape);
    }
}

}  // namespace
