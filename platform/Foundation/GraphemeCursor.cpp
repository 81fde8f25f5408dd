/*
 * Finds grapheme-cluster boundaries with ICU's character break iterator, run over the UTF-8 bytes
 * through a UText without copying them. Each thread builds one prototype iterator, and each cursor
 * clones it into a Rules object that owns the clone and the UText. following and preceding ask
 * that iterator. count asks it only where two neighbouring code points might join, and text
 * returns a slice with malformed UTF-8 repaired. When no rules could be made, every byte counts as
 * one character.
 */
#include "GraphemeCursor.h"

#include <algorithm>
#include <climits>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include "PercentEncoding.h"

namespace {
// Made once per thread (making one from the rules is costly); each cursor walks a copy of it.
const icu::BreakIterator* characterBreakPrototype() {
    // Built on a thread's first call. If ICU fails, null stays and every later call on that thread
    // returns null without retrying.
    thread_local std::unique_ptr<icu::BreakIterator> prototype = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) made.reset();
        return made;
    }();
    return prototype.get();
}
// A code point no neighbour joins in one cluster, as no rule joins it to the one after it: a boundary lies between
// two of them (CR is left out: CR LF is one character).
bool neverJoins(UChar32 c) {
    // Negative values (U8_NEXT's mark for a malformed sequence, or count's end marker -1) return
    // false.
    if (c < 0x80) return c >= 0 && c != '\r';
    if (c >= 0x4E00 && c <= 0x9FFF) return true;  // the common ideographs
    switch (u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK)) {
        case U_GCB_OTHER:
        case U_GCB_CONTROL:
        case U_GCB_LF: return true;
        default: return false;
    }
}
}  // namespace

// The break rules walking the text in place (UTF-8, no copy).
struct GraphemeCursor::Rules {
    UText* text = nullptr;
    std::unique_ptr<icu::BreakIterator> iterator;

    ~Rules() {
        iterator.reset();
        if (text != nullptr) utext_close(text);
    }

    static std::unique_ptr<Rules> over(std::string_view bytes) {
        const icu::BreakIterator* prototype = characterBreakPrototype();
        if (prototype == nullptr) return nullptr;
        auto rules = std::make_unique<Rules>();
        UErrorCode status = U_ZERO_ERROR;
        // Reads the cursor's bytes in place, so they must stay alive while the cursor does.
        rules->text = utext_openUTF8(nullptr, bytes.data(), static_cast<int64_t>(bytes.size()), &status);
        // Any failure here gives null, and the cursor then treats each byte as one character.
        if (U_FAILURE(status)) return nullptr;
        rules->iterator.reset(prototype->clone());
        if (!rules->iterator) return nullptr;
        rules->iterator->setText(rules->text, status);
        return U_SUCCESS(status) ? std::move(rules) : nullptr;
    }
};

// Capped at INT32_MAX bytes because ICU's offsets are int32_t; anything past that is not seen.
GraphemeCursor::GraphemeCursor(std::string_view text)
    : text_(text.substr(0, std::min<size_t>(text.size(), INT32_MAX))), rules_(Rules::over(text_)) {}

GraphemeCursor::~GraphemeCursor() = default;

size_t GraphemeCursor::following(size_t offset) {
    if (offset >= text_.size()) return text_.size();
    if (!rules_) return offset + 1;
    // Example: for "e" followed by the two-byte combining acute U+0301 and then "x", following(0)
    // is 3, not 1.
    const int32_t next = rules_->iterator->following(static_cast<int32_t>(offset));
    return next == icu::BreakIterator::DONE ? text_.size() : static_cast<size_t>(next);
}

size_t GraphemeCursor::preceding(size_t offset) {
    if (offset == 0) return 0;
    offset = std::min(offset, text_.size());
    if (!rules_) return offset - 1;
    const int32_t previous = rules_->iterator->preceding(static_cast<int32_t>(offset));
    return previous == icu::BreakIterator::DONE ? 0 : static_cast<size_t>(previous);
}

size_t GraphemeCursor::count(size_t from, size_t to) {
    to = std::min(to, text_.size());
    if (from >= to) return 0;
    if (!rules_) return to - from;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text_.data());
    const auto length = static_cast<int32_t>(to);
    size_t characters = 0;
    auto decode = [&](size_t offset, size_t* next) {
        auto index = static_cast<int32_t>(offset);
        UChar32 c = 0;
        // The decode limit is `to`, so a sequence cut by the range's end reads as malformed.
        U8_NEXT(bytes, index, length, c);
        *next = static_cast<size_t>(index);
        return c;
    };
    // Fast path: if the current code point and the next never join, the character ends at the next
    // code point without asking ICU. Example: for "ab", both steps take this path and count 2; for
    // "e" plus U+0301, offset 0 goes to following, which returns 3, so the count is 1.
    size_t offset = from, next = from;
    UChar32 c = decode(offset, &next);
    while (offset < to) {
        size_t after = next;
        // -1 marks the end of the range, where nothing follows to join.
        const UChar32 then = after < to ? decode(after, &after) : -1;
        if (neverJoins(c) && (next == to || neverJoins(then))) {
            offset = next;
            next = after;
            c = then;
        } else {
            offset = following(offset);
            // A cluster that runs past `to` still counts as one, and the loop ends.
            if (offset < to) c = decode(offset, &next);
        }
        ++characters;
    }
    return characters;
}

std::string GraphemeCursor::text(size_t from, size_t to) const {
    to = std::min(to, text_.size());
    if (from >= to) return "";
    std::string piece(text_.substr(from, to - from));
    const bool ascii =
        std::all_of(piece.begin(), piece.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // ASCII, text without rules, or valid UTF-8 goes back as it is. Otherwise ICU's conversion
    // turns each malformed sequence into U+FFFD.
    if (ascii || !rules_ || isValidUTF8(piece)) return piece;
    std::string repaired;
    icu::UnicodeString::fromUTF8(piece).toUTF8String(repaired);
    return repaired;
}
