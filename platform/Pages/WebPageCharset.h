#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The character set a web page is written in, and its text turned into UTF-8 for every reader of it.
// The set is the one the answer's Content-Type names; else the one a byte-order mark shows; else (for
// HTML) the one a <meta charset> or <meta http-equiv="Content-Type" content="...; charset=..."> names
// within the first kPrescanBytes; else UTF-8 when the bytes are valid UTF-8, else GB18030. Names are read as browsers
// read them: GB2312 and GBK as their superset GB18030, Latin-1 and ASCII as windows-1252; a name not known here counts
// as none.
class WebPageCharset {
public:
    static constexpr size_t kPrescanBytes = 1024;

    // The ICU converter name of the page's set. `declared` is the answer's charset parameter, if any.
    static std::string of(std::string_view body, const std::optional<std::string>& declared, bool isHTML = true);
    // The page's text in UTF-8, read in its set: bytes that are not valid in it become U+FFFD, and a
    // leading byte-order mark is dropped.
    static std::string toUTF8(std::string_view body, const std::optional<std::string>& declared, bool isHTML = true);

    // The converter name for a label as a page or an answer writes it (case and surrounding spaces and
    // quotes do not matter); nullopt for a label not known.
    static std::optional<std::string> converterFor(std::string_view label);
    // The set named by a <meta> within the first kPrescanBytes of the markup, if any.
    static std::optional<std::string> declaredByMeta(std::string_view markup);
};
