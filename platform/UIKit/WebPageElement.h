#pragma once
#include <litehtml/litehtml.h>
#include <memory>

// The engine's elements as the page container makes them: each the engine's own element for its tag, with
// the work the engine repeats per element (matching selectors, applying style sheets, laying out) first
// looking at the layout's budget (WebPageLayoutBudget), and selector matching held to its steps per match.
class WebPageElement {
public:
    // The element for `tagName`, or nullptr for a tag whose element the engine makes itself (a list item).
    static litehtml::element::ptr create(const char* tagName, const std::shared_ptr<litehtml::document>& document);
};
