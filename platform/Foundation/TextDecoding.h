#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Bytes of text in a character set turned into UTF-8, as web pages and text files are read. Sets are
// named by their ICU converter names ("UTF-8", "UTF-16LE", "GB18030", ...).
class TextDecoding {
public:
    // The beginning of a text file, read in its set.
    struct FileText {
        std::string text;  // UTF-8
        bool cut = false;  // the file goes on past what was read
    };

    // The set a leading byte-order mark shows: UTF-8, UTF-16BE or UTF-16LE.
    static std::optional<std::string> byteOrderMarkSet(std::string_view bytes);
    // The set of a text that names none, guessed from its beginning: its byte-order mark; else UTF-16 when zero bytes
    // show one (a text in any other set holds none); else ISO-2022-JP or -KR when its escapes show one; else UTF-8
    // when the bytes are valid UTF-8; else the set ICU's charset detector finds: an East Asian one (Big5, Shift_JIS,
    // EUC-KR...) it is sure of, a single-byte one (ISO-8859-1, windows-1251, KOI8-R, IBM866...) when the bytes are
    // not in pairs as Chinese is; else GB18030. With `cut` the bytes are the beginning of a longer text, whose last
    // character may be unfinished.
    static std::string textSet(std::string_view bytes, bool cut = false);
    // The bytes read in the set as UTF-8: a leading byte-order mark is dropped and bytes that are not valid
    // in the set become U+FFFD. With `cut`, an unfinished last character is left out instead. A set ICU
    // does not know is read as UTF-8.
    static std::string toUTF8(std::string_view bytes, const std::string& set, bool cut = false);
    // At most maxBytes from the start of the regular file at the path, read in its textSet; nothing when
    // the file cannot be opened or read.
    static std::optional<FileText> readBeginningOfFile(const std::string& path, uint64_t maxBytes);
};
