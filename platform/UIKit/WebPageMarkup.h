#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

struct GumboInternalNode;
struct GumboInternalOutput;
class WebPageParseArena;

// A page's markup parsed by the HTML parser the layout engine parses with (gumbo), and written back as
// markup. The tree is the one the engine would build from the same markup: the parser's options differ
// only in how many parse errors it records and where it allocates, which changes nothing in the tree. A
// parse may be abandoned (WebPageParseArena): then there is no tree.
class WebPageMarkup {
public:
    // The parser keeps a copy of the open elements for each parse error it records: past this many the
    // page is refused (markup written back from a tree has a handful).
    static constexpr size_t kMaximumErrors = 10'000;
    // colspan and rowspan are read as HTML reads them, and clamped as it does.
    static constexpr long kMaximumColspan = 1000;
    static constexpr long kMaximumRowspan = 65534;

    // Parses `html` up to its first NUL, as the engine reads a page, recording at most `errorsKept` errors.
    WebPageMarkup(const std::string& html, size_t errorsKept);
    ~WebPageMarkup();
    WebPageMarkup(const WebPageMarkup&) = delete;
    WebPageMarkup& operator=(const WebPageMarkup&) = delete;

    bool parsed() const { return output_ != nullptr; }
    // The document node of a parsed page: its doctype, and the html element among its children.
    const GumboInternalNode& document() const;
    bool tooManyErrors() const;

    // The tree as markup: elements with their attributes, text and the doctype, without comments and the
    // contents of templates (the engine makes nothing of either); colspan and rowspan of cells clamped,
    // and dropped elsewhere (they mean nothing on other elements). Written without recursion.
    std::string write() const;

    // An element's tag name as the engine takes it (an unknown tag as it was written).
    static std::string_view tagNameOf(const GumboInternalNode& element);
    // A colspan or rowspan value as HTML reads it: its leading digits, at most `maximum`, and 1 for none or 0.
    static long spanValue(std::string_view value, long maximum);

private:
    std::string text_;  // what was parsed: the tree points into it
    std::unique_ptr<WebPageParseArena> arena_;
    GumboInternalOutput* output_;
};
