#pragma once
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Foundation/GraphemeCursor.h"
#include "TextMeasurer.h"

enum class TextAtomKind { Word, Standalone, Space, Newline };

// One user-perceived character of styled runs, with what breaking lines needs of it.
struct TextAtom {
    std::string text;
    size_t run = 0;
    size_t offset = 0;  // where it begins in its run's text (bytes)
    TextAtomKind kind = TextAtomKind::Word;
    double width = 0;  // 0 for a newline

    char32_t firstCodePoint() const;
};

// A character boundary in styled runs.
struct TextPosition {
    size_t run = 0;
    size_t offset = 0;
    auto operator<=>(const TextPosition&) const = default;
};

// The characters of styled runs, split, classified and measured only as far as they are asked for: forwards from
// the start, and backwards from the end of a paragraph. A text of any length costs what is asked of it. Atoms stay
// where they are (references to them stay valid) while more are made.
class TextAtoms {
public:
    TextAtoms(const std::vector<StyledRun>& runs, const std::vector<std::shared_ptr<UIFont>>& fonts,
              TextMeasurer& measurer);

    // Whether the text has a character at `index` (counting from the start); makes the atoms up to it.
    bool has(size_t index);
    const TextAtom& operator[](size_t index) const { return atoms_[index]; }
    // Leaves out the rest of the paragraph from `index` on: the atom at `index` is then the newline that ends the
    // paragraph, or none.
    void skipRestOfParagraph(size_t index);

    TextPosition positionOf(const TextAtom& atom) const { return {atom.run, atom.offset}; }
    // Where the paragraph that `from` lies in ends: at its newline, or at the end of the text.
    TextPosition paragraphEnd(TextPosition from) const;
    // The atom that ends at `end`, made on its own, and `end` moved to its start; nothing at `start`.
    const TextAtom* before(TextPosition& end, TextPosition start);
    // How many characters lie between two boundaries, none of them measured.
    size_t countBetween(TextPosition from, TextPosition to);
    // Appends the runs of up to `count` newlines from the atom at `index` on, found in the bytes.
    void findNewlineRuns(size_t index, size_t count, std::vector<size_t>& runs);
    // The run of the last character of the paragraph that the character at `from` begins.
    size_t runOfParagraphEnd(TextPosition from) const;
    size_t runCount() const { return runs_.size(); }

private:
    GraphemeCursor& cursor(size_t run);
    TextAtom make(size_t run, size_t from, size_t to);
    double widthOf(const std::string& text, size_t run);

    const std::vector<StyledRun>& runs_;
    const std::vector<std::shared_ptr<UIFont>>& fonts_;
    TextMeasurer& measurer_;
    std::deque<TextAtom> atoms_;
    std::deque<TextAtom> madeBackwards_;
    TextPosition next_;  // where the next atom from the start begins
    std::vector<std::unique_ptr<GraphemeCursor>> cursors_;
    std::vector<std::unordered_map<std::string, double>> widths_;  // per run: each character measured once
};
