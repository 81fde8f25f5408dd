/*
 * Makes the engine's elements through a table from tag name to factory. Each factory wraps the
 * engine's own element class in Budgeted, whose overrides of selector matching, style sheet
 * application, style parsing and rendering first consult WebPageLayoutBudget. check() throws
 * Stopped out of the engine once the layout on this thread is spent or unwanted. Selector matching
 * instead counts steps, and past the limit a selector just fails to match. A tag missing from the
 * table gets a budgeted plain html_tag; a null name or "li" gets nullptr.
 */
#include "WebPageElement.h"

#include <cstring>
#include <litehtml/el_anchor.h>
#include <litehtml/el_base.h>
#include <litehtml/el_body.h>
#include <litehtml/el_break.h>
#include <litehtml/el_div.h>
#include <litehtml/el_font.h>
#include <litehtml/el_image.h>
#include <litehtml/el_link.h>
#include <litehtml/el_para.h>
#include <litehtml/el_script.h>
#include <litehtml/el_style.h>
#include <litehtml/el_table.h>
#include <litehtml/el_td.h>
#include <litehtml/el_title.h>
#include <litehtml/el_tr.h>

#include "WebPageLayoutBudget.h"

namespace {

template <class Engine>
class Budgeted final : public Engine {
public:
    explicit Budgeted(const std::shared_ptr<litehtml::document>& document) : Engine(document) {}

    // The step lives until the engine's match returns, so matches nested inside this call count
    // against the same steps. A disallowed step answers no match rather than throwing, so the page
    // still lays out.
    int select(const litehtml::css_selector& selector, bool applyPseudo) override {
        const WebPageLayoutBudget::MatchStep step;
        if (!step.allowed()) return litehtml::select_no_match;
        return Engine::select(selector, applyPseudo);
    }
    void apply_stylesheet(const litehtml::css& stylesheet) override {
        WebPageLayoutBudget::check();
        Engine::apply_stylesheet(stylesheet);
    }
    void parse_styles(bool isReparse) override {
        WebPageLayoutBudget::check();
        Engine::parse_styles(isReparse);
    }
    int render(int x, int y, int maxWidth, bool secondPass) override {
        WebPageLayoutBudget::check();
        return Engine::render(x, y, maxWidth, secondPass);
    }
};

using Maker = litehtml::element::ptr (*)(const std::shared_ptr<litehtml::document>&);

template <class Engine>
litehtml::element::ptr makeBudgeted(const std::shared_ptr<litehtml::document>& document) {
    return std::make_shared<Budgeted<Engine>>(document);
}

// One row of the table: a tag name and the factory for its element.
struct TagElement {
    const char* tag;
    Maker maker;
};

// The engine's own choice of element per tag.
constexpr TagElement kTagElements[] = {
    {"a", makeBudgeted<litehtml::el_anchor>},    {"base", makeBudgeted<litehtml::el_base>},
    {"body", makeBudgeted<litehtml::el_body>},   {"br", makeBudgeted<litehtml::el_break>},
    {"div", makeBudgeted<litehtml::el_div>},     {"font", makeBudgeted<litehtml::el_font>},
    {"img", makeBudgeted<litehtml::el_image>},   {"link", makeBudgeted<litehtml::el_link>},
    {"p", makeBudgeted<litehtml::el_para>},      {"script", makeBudgeted<litehtml::el_script>},
    {"style", makeBudgeted<litehtml::el_style>}, {"table", makeBudgeted<litehtml::el_table>},
    {"td", makeBudgeted<litehtml::el_td>},       {"th", makeBudgeted<litehtml::el_td>},
    {"title", makeBudgeted<litehtml::el_title>}, {"tr", makeBudgeted<litehtml::el_tr>},
};

}  // namespace

litehtml::element::ptr WebPageElement::create(const char* tagName,
                                              const std::shared_ptr<litehtml::document>& document) {
    if (tagName == nullptr || std::strcmp(tagName, "li") == 0) return nullptr;
    // A linear search in which the first equal name wins; "th" shares el_td with "td".
    for (const TagElement& known : kTagElements) {
        if (std::strcmp(tagName, known.tag) == 0) return known.maker(document);
    }
    // Any other tag still gets the budget checks, through the plain html_tag.
    return makeBudgeted<litehtml::html_tag>(document);
}
