/*
 * Works out which character set a page's bytes are in and turns them into UTF-8. `of` tries, in
 * order, the answer's declared label, a byte-order mark, and, for HTML, a prescan of the first
 * kPrescanBytes for a <meta> that names a set; it falls back to TextDecoding's choice from the
 * bytes themselves. Every label goes through `converterFor`, which maps it through the alias table
 * or the single-byte families to an ICU converter name. MetaPrescan walks the prefix as a cursor
 * over a string_view, skipping comments and other markup and reading tag attributes, and stops at
 * the first <meta> that gives a known set.
 */
#include "WebPageCharset.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <unicode/ucnv.h>

#include "Foundation/TextDecoding.h"

namespace {

// The converter name that every UTF-8 label maps to; the prescan also returns it for a <meta> that
// names a UTF-16 set.
constexpr std::string_view kUTF8 = "UTF-8";

// One row of kAliases: a label as pages write it, already lowercased and trimmed because lookups
// compare against such a label, and the ICU converter name it is read as.
struct CharsetAlias {
    std::string_view label;
    std::string_view converter;
};

// Labels pages use whose meaning in a browser differs from ICU's own reading of the name, or that ICU
// does not know.
constexpr std::array kAliases = {
    CharsetAlias{"gb2312", "GB18030"},
    CharsetAlias{"gbk", "GB18030"},
    CharsetAlias{"x-gbk", "GB18030"},
    CharsetAlias{"gb_2312", "GB18030"},
    CharsetAlias{"gb_2312-80", "GB18030"},
    CharsetAlias{"chinese", "GB18030"},
    CharsetAlias{"csgb2312", "GB18030"},
    CharsetAlias{"iso-ir-58", "GB18030"},
    CharsetAlias{"csiso58gb231280", "GB18030"},
    CharsetAlias{"gb18030", "GB18030"},
    CharsetAlias{"utf-8", kUTF8},
    CharsetAlias{"utf8", kUTF8},
    CharsetAlias{"unicode-1-1-utf-8", kUTF8},
    CharsetAlias{"iso-8859-1", "windows-1252"},
    CharsetAlias{"iso8859-1", "windows-1252"},
    CharsetAlias{"latin1", "windows-1252"},
    CharsetAlias{"l1", "windows-1252"},
    CharsetAlias{"us-ascii", "windows-1252"},
    CharsetAlias{"ascii", "windows-1252"},
    CharsetAlias{"windows-1252", "windows-1252"},
    CharsetAlias{"cp1252", "windows-1252"},
    CharsetAlias{"big5", "Big5-HKSCS"},
    CharsetAlias{"big5-hkscs", "Big5-HKSCS"},
    CharsetAlias{"x-x-big5", "Big5-HKSCS"},
    CharsetAlias{"shift_jis", "Shift_JIS"},
    CharsetAlias{"sjis", "Shift_JIS"},
    CharsetAlias{"x-sjis", "Shift_JIS"},
    CharsetAlias{"euc-jp", "EUC-JP"},
    CharsetAlias{"euc-kr", "EUC-KR"},
    CharsetAlias{"iso-2022-jp", "ISO-2022-JP"},
    CharsetAlias{"koi8-r", "KOI8-R"},
    CharsetAlias{"utf-16", "UTF-16"},
    CharsetAlias{"utf-16le", "UTF-16LE"},
    CharsetAlias{"utf-16be", "UTF-16BE"},
};

// Families of single-byte sets ICU reads as browsers do: the ISO 8859 parts and the Windows code pages.
constexpr std::array kSingleBytePrefixes = {std::string_view{"iso-8859-"}, std::string_view{"windows-125"}};

// The whitespace the prescan skips between tokens: space, tab, LF, CR and FF. A vertical tab is
// not skipped.
bool isPrescanSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// A copy lowered byte by byte through std::tolower, used to compare labels, tag names and
// attribute names without regard to case.
std::string asciiLowered(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return std::tolower(c); });
    return result;
}

// Strips prescan whitespace and both kinds of quote from both ends, so ` "UTF-8" ` and `'utf-8'`
// both become `UTF-8`/`utf-8` before lowering; quotes inside the label are kept.
std::string_view trimmedLabel(std::string_view label) {
    const auto unwanted = [](char c) { return isPrescanSpace(c) || c == '"' || c == '\''; };
    while (!label.empty() && unwanted(label.front())) label.remove_prefix(1);
    while (!label.empty() && unwanted(label.back())) label.remove_suffix(1);
    return label;
}

// Only the first prefix.size() bytes are lowered and compared, and `prefix` must already be
// lowercase: "<META" matches "<meta".
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && asciiLowered(text.substr(0, prefix.size())) == prefix;
}

// Asks ICU whether it can open a converter for `name` and closes it at once. An ambiguous alias
// counts as unknown even though ICU opens a converter for it, so a name ICU can only resolve by a
// guess is not used.
bool icuKnows(const std::string& name) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name.c_str(), &status);
    if (converter != nullptr) ucnv_close(converter);
    return U_SUCCESS(status) && status != U_AMBIGUOUS_ALIAS_WARNING;
}

// Reads the attributes of tags in the first bytes of a page, as a browser's prescan does before it
// knows the page's set (every set it looks for writes ASCII as ASCII).
class MetaPrescan {
public:
    // Only the first kPrescanBytes are kept; a <meta> that begins before the cut is read only up
    // to the cut. The view points into `markup`, which must outlive the object.
    explicit MetaPrescan(std::string_view markup)
        : text_(markup.substr(0, std::min(markup.size(), WebPageCharset::kPrescanBytes))) {}

    // Scans from at_ to the cut. Comments are skipped whole. A `<meta` followed by a space or '/'
    // has its attributes read and ends the scan when they name a known set. Any other start tag
    // has its name and attributes consumed, so a '<' inside a quoted value is not taken for a tag.
    // `<!`, `</` and `<?` run to the next '>'. Anything else moves on one byte.
    std::optional<std::string> charset() {
        while (at_ < text_.size()) {
            if (text_.substr(at_).starts_with("<!--")) {
                // The search for "-->" starts after "<!--", so in `<!-->` the opener's own dashes
                // do not close the comment.
                skipPast("-->", at_ + 4);
            } else if (startsWithIgnoringCase(text_.substr(at_), "<meta") && at_ + 5 < text_.size() &&
                       (isPrescanSpace(text_[at_ + 5]) || text_[at_ + 5] == '/')) {
                // at_ now sits on the space or '/' after "<meta", which the attribute reader
                // skips.
                at_ += 5;
                // A <meta> that names no known set does not stop the scan; later tags are still
                // read.
                if (auto found = charsetOfMeta()) return found;
            } else if (text_[at_] == '<' && at_ + 1 < text_.size() && std::isalpha(uchar(text_[at_ + 1]))) {
                // Skips the tag name up to a space or '>'; the attribute loop below then reads and
                // drops its attributes, including the closing '>'.
                ++at_;
                while (at_ < text_.size() && !isPrescanSpace(text_[at_]) && text_[at_] != '>') ++at_;
                while (readAttribute()) {}
            } else if (text_.substr(at_).starts_with("<!") || text_.substr(at_).starts_with("</") ||
                       text_.substr(at_).starts_with("<?")) {
                // Declarations, end tags and processing instructions run to their first '>', with
                // no regard to quotes.
                skipPast(">", at_ + 2);
            } else {
                ++at_;
            }
        }
        return std::nullopt;
    }

private:
    struct Attribute {
        std::string name;
        std::string value;
    };

    static unsigned char uchar(char c) { return static_cast<unsigned char>(c); }

    // Moves at_ past the first `end` at or after `from`, or to the end of the text when there is
    // none. `from` is clamped because callers pass at_ plus the opener's length, which can pass
    // the cut.
    void skipPast(std::string_view end, size_t from) {
        const size_t found = text_.find(end, std::min(from, text_.size()));
        at_ = found == std::string_view::npos ? text_.size() : found + end.size();
    }

    // The set a <meta> names: its charset attribute, else the charset in the content of its
    // http-equiv="content-type". nullopt when it names none this reader knows.
    std::optional<std::string> charsetOfMeta() {
        std::optional<std::string> charset, content;
        bool contentTypePragma = false;
        while (auto attribute = readAttribute()) {
            // The first charset attribute and the first content attribute win; repeats are
            // ignored.
            if (attribute->name == "charset" && !charset) charset = attribute->value;
            if (attribute->name == "content" && !content) content = attribute->value;
            // The last http-equiv decides. Only an exact `content-type`, in any case, lets
            // `content` be read.
            if (attribute->name == "http-equiv") contentTypePragma = asciiLowered(attribute->value) == "content-type";
        }
        std::optional<std::string> label = charset;
        if (!label && contentTypePragma && content) label = charsetOfContent(*content);
        if (!label) return std::nullopt;
        auto converter = WebPageCharset::converterFor(*label);
        // A page that says it is UTF-16 could not have been read this far as ASCII: it is UTF-8.
        if (converter && converter->starts_with("UTF-16")) return std::string(kUTF8);
        return converter;
    }

    // Looks for `charset` in the lowered content, then optional spaces and '='. The value is
    // either quoted, up to the matching quote, or runs to a space or ';'. Offsets found in the
    // lowered copy index `content` directly because lowering keeps lengths, so the value keeps its
    // case. Example: `text/html; Charset = "GBK"` yields GBK.
    static std::optional<std::string> charsetOfContent(std::string_view content) {
        const std::string lowered = asciiLowered(content);
        size_t at = lowered.find("charset");
        while (at != std::string::npos) {
            size_t value = at + 7;
            while (value < lowered.size() && isPrescanSpace(lowered[value])) ++value;
            if (value < lowered.size() && lowered[value] == '=') {
                ++value;
                while (value < lowered.size() && isPrescanSpace(lowered[value])) ++value;
                // A `charset=` with nothing after it names no set, and the search stops there.
                if (value >= lowered.size()) return std::nullopt;
                const char quote = lowered[value];
                if (quote == '"' || quote == '\'') {
                    const size_t end = lowered.find(quote, value + 1);
                    // An unclosed quote names no set.
                    if (end == std::string::npos) return std::nullopt;
                    return std::string(content.substr(value + 1, end - value - 1));
                }
                size_t end = value;
                while (end < lowered.size() && !isPrescanSpace(lowered[end]) && lowered[end] != ';') ++end;
                return std::string(content.substr(value, end - value));
            }
            // `charset` not followed by '=' (as in `charsetx`) is passed over, and the search
            // resumes after it.
            at = lowered.find("charset", at + 7);
        }
        return std::nullopt;
    }

    // The next attribute of the tag being read; nullopt at its end (past the '>').
    std::optional<Attribute> readAttribute() {
        while (at_ < text_.size() && (isPrescanSpace(text_[at_]) || text_[at_] == '/')) ++at_;
        // Reaching the cut inside a tag ends the tag with no more attributes.
        if (at_ >= text_.size()) return std::nullopt;
        if (text_[at_] == '>') {
            ++at_;
            return std::nullopt;
        }
        Attribute attribute;
        while (at_ < text_.size() && !isPrescanSpace(text_[at_]) && text_[at_] != '/' && text_[at_] != '>' &&
               (text_[at_] != '=' || attribute.name.empty())) {
            attribute.name += static_cast<char>(std::tolower(uchar(text_[at_++])));
        }
        while (at_ < text_.size() && isPrescanSpace(text_[at_])) ++at_;
        // An attribute with no '=' has an empty value.
        if (at_ >= text_.size() || text_[at_] != '=') return attribute;
        ++at_;
        while (at_ < text_.size() && isPrescanSpace(text_[at_])) ++at_;
        if (at_ >= text_.size()) return attribute;
        const char quote = text_[at_];
        // A quoted value runs to the matching quote, or to the cut when none closes it. at_ moves
        // past the closing quote, clamped at the end of the text.
        if (quote == '"' || quote == '\'') {
            const size_t end = text_.find(quote, at_ + 1);
            const size_t stop = end == std::string_view::npos ? text_.size() : end;
            attribute.value = text_.substr(at_ + 1, stop - at_ - 1);
            at_ = std::min(text_.size(), stop + 1);
            return attribute;
        }
        while (at_ < text_.size() && !isPrescanSpace(text_[at_]) && text_[at_] != '>') attribute.value += text_[at_++];
        return attribute;
    }

    // The prefix being scanned; at_ is the cursor that every step advances, and the scan ends when
    // it reaches text_.size().
    std::string_view text_;
    size_t at_ = 0;
};

}  // namespace

// Trims and lowers the label and looks it up in kAliases. Failing that, a label starting with
// `iso-8859-` or `windows-125` is used under its own lowered name if ICU knows it without
// ambiguity. Example: ` "Windows-1251" ` becomes `windows-1251`, which is not in the table but
// matches a prefix. Any other label gives nullopt, as does one that is empty after trimming.
std::optional<std::string> WebPageCharset::converterFor(std::string_view label) {
    const std::string lowered = asciiLowered(trimmedLabel(label));
    if (lowered.empty()) return std::nullopt;
    for (const CharsetAlias& alias : kAliases) {
        if (alias.label == lowered) return std::string(alias.converter);
    }
    for (std::string_view prefix : kSingleBytePrefixes) {
        if (lowered.starts_with(prefix) && icuKnows(lowered)) return lowered;
    }
    return std::nullopt;
}

// Prescans afresh on each call; no state is kept between calls.
std::optional<std::string> WebPageCharset::declaredByMeta(std::string_view markup) {
    return MetaPrescan(markup).charset();
}

// A declared label that is not known falls through to the later steps instead of failing.
std::string WebPageCharset::of(std::string_view body, const std::optional<std::string>& declared, bool isHTML) {
    if (declared) {
        if (auto converter = converterFor(*declared)) return *converter;
    }
    // A byte-order mark comes before any <meta>, so a page with a mark is read in the mark's set
    // whatever its markup says.
    if (auto converter = TextDecoding::byteOrderMarkSet(body)) return *converter;
    if (isHTML) {
        if (auto converter = declaredByMeta(body)) return *converter;
    }
    // With nothing usable declared, TextDecoding::textSet chooses a set from the bytes. Non-HTML
    // bodies come here straight after the mark check.
    return TextDecoding::textSet(body);
}

// Picks the set with `of` and hands the whole body to TextDecoding::toUTF8 in that set.
std::string WebPageCharset::toUTF8(std::string_view body, const std::optional<std::string>& declared, bool isHTML) {
    return TextDecoding::toUTF8(body, of(body, declared, isHTML));
}
