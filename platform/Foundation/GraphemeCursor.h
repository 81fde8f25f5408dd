#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// Steps through the user-perceived characters (grapheme clusters) of UTF-8 text, forwards or backwards from any
// boundary, without converting or splitting the rest of the text: a long text costs what is walked of it.
// Offsets are in bytes; the boundaries are those of splitGraphemes. The text must outlive the cursor.
class GraphemeCursor {
public:
    explicit GraphemeCursor(std::string_view text);
    ~GraphemeCursor();
    GraphemeCursor(const GraphemeCursor&) = delete;
    GraphemeCursor& operator=(const GraphemeCursor&) = delete;

    size_t size() const { return text_.size(); }
    // The end of the character that begins at the boundary `offset` (size() when there is none).
    size_t following(size_t offset);
    // The start of the character that ends at the boundary `offset` (0 when there is none).
    size_t preceding(size_t offset);
    // How many characters lie between two boundaries; quick where no character joins its neighbours.
    size_t count(size_t from, size_t to);
    // The character (or characters) between two boundaries as splitGraphemes gives it: a malformed sequence
    // reads as U+FFFD.
    std::string text(size_t from, size_t to) const;

private:
    struct Rules;

    std::string_view text_;
    std::unique_ptr<Rules> rules_;  // absent when ICU has no break rules: then every byte is a character
};
