#pragma once
#include <string>

// What a page shows a reader: its title (cut to WebPageView::kMaximumTitleCharacters) and its text without markup (one
// line per block, white space collapsed), read with libxml2's recovering parser (no network, no error output). Plain
// text is its own text.
struct WebPageText {
    std::string title;
    std::string text;

    // The page's text in UTF-8, of the answer's type ("text/plain" or HTML).
    static WebPageText of(const std::string& text, const std::string& mimeType);
    // The markup the engine lays out: HTML as it came, plain text kept as written.
    static std::string markupOf(const std::string& text, const std::string& mimeType);
};
