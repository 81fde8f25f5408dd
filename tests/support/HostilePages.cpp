/*
 * Builds HTML pages designed to be expensive for a parser, layout engine or text shaper. Each page
 * is made fresh from repeated fragments on every call; hostilePage() finds one by name in that
 * list and largeLayoutsPage() builds a separate page of long wrapped text and many pictures
 * pointed at a given server.
 */
#include "support/HostilePages.h"

#include <algorithm>

namespace {

// The title is in a non-Latin script, so pages that use this head also exercise the text shaper.
const std::string kHostileHead =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>爱心手册</title></head><body>";

// Reserves the full size first so that repeating a part hundreds of thousands of times does not
// keep reallocating.
std::string repeatedPart(const std::string& part, size_t times) {
    std::string text;
    text.reserve(part.size() * times);
    for (size_t i = 0; i < times; ++i) text += part;
    return text;
}

// 300 rules of :not / :nth-child / :nth-last-child chains, matched against 5,000 list items.
std::string selectorPage() {
    std::string page = kHostileHead + "<style>";
    for (int rule = 0; rule < 300; ++rule) {
        // The step runs from 2 to 8, and the colour is a decimal number from 100 to 899 written
        // after '#'.
        const std::string n = std::to_string(rule % 7 + 2);
        page += "li:not(:nth-child(" + n + "n+1)):not(:nth-last-child(" + n + "n)) ~ li:nth-child(odd):not(.c" +
                std::to_string(rule) + ") span:not(:first-child){color:#" + std::to_string(100 + rule % 800) + "}\n";
    }
    page += "</style><ul>";
    // Items carry classes c0 to c299, matching the rule numbers, so each rule's :not(.cN) excludes
    // a different sixtieth of the items.
    for (int item = 0; item < 5000; ++item)
        page += "<li class=\"c" + std::to_string(item % 300) + "\"><span>项</span><span>x</span></li>";
    return page + "</ul></body></html>";
}

}  // namespace

// Names are distinct, since hostilePage() returns the first match; several pages omit kHostileHead
// and so have no doctype, charset or body.
std::vector<HostilePage> hostilePages() {
    return {
        {"nested unclosed", kHostileHead + repeatedPart("<table><tr><td><ul><li><b><i><span>x", 20) + "</body></html>"},
        {"svg inputs", kHostileHead + "<svg>" + repeatedPart("<input>", 30000)},
        {"descendant rule", "<style>x div div div div div {color:red}</style>" + repeatedPart("<div>", 250) + "x"},
        {"colspan",
         kHostileHead + "<table>" + repeatedPart("<tr><td colspan=\"1000000\">x</td></tr>", 300) + "</table>"},
        {"math rows", repeatedPart("<math><tr>", 3000)},
        {"stray end tags", "<svg><title>" + repeatedPart("<div>", 250) + repeatedPart("</x>", 260'000)},
        {"templates", repeatedPart("<template><template><td>", 10000)},
        {"tables within tables", kHostileHead + repeatedPart("<table><tr><td>", 12) + "x"},
        // One letter carrying 200,000 combining acute accents (400 KB).
        {"accents", kHostileHead + "<p>a" + repeatedPart("\xCC\x81", 200'000) + "</p></body></html>"},
        {"selectors", selectorPage()},
        {"empty cells", kHostileHead + "<table>" + repeatedPart("<tr>" + repeatedPart("<td>", 200), 1000) + "</table>"},
        {"pre line scaled to fit", kHostileHead + "<pre>" + std::string(1'000'000, 'x') + "</pre>"},
    };
}

// Builds every page, the megabyte pre line included, on each call; an unknown name gives a page
// whose name and html are both empty.
HostilePage hostilePage(const std::string& name) {
    auto pages = hostilePages();
    auto found = std::find_if(pages.begin(), pages.end(), [&](const HostilePage& page) { return page.name == name; });
    return found != pages.end() ? *found : HostilePage{};
}

std::string largeLayoutsPage(const std::string& base) {
    // The padding makes the href 4003 characters for any base: base, then "/l?", then 4000 minus
    // the base's length.
    std::string page = kHostileHead + "<p><a href=\"" + base + "/l?" + std::string(4000 - base.size(), 'a') + "\">";
    for (int word = 0; word < 19000; ++word) page += "word" + std::to_string(word % 97) + " ";
    page += "</a></p>";
    for (int picture = 1; picture <= 2000; ++picture)
        page += "<img src=\"" + base + "/images/avatar-" + std::to_string(picture) + ".png\" width=\"2\" height=\"2\">";
    return page + "</body></html>";
}
