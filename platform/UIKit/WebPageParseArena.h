#pragma once
#include <csetjmp>
#include <cstddef>
#include <string>

struct GumboInternalOutput;

// Runs the HTML parser (gumbo) with every allocation of its own, so that a parse can be abandoned part way:
// when the layout's budget says stop (WebPageLayoutBudget), the parse holds more than kMaximumBytes or has
// taken kMaximumSeconds of the thread's processor time, the parse is left at its next allocation (the
// parser is C and holds nothing but memory) and all it allocated is freed. The parser's time grows with
// the square of the open elements on some shapes (tables or templates nested thousands deep, parse
// errors deep in foreign content), so it is held here rather than bounded from outside. A megabyte of an
// ordinary page parses in about 50 ms.
class WebPageParseArena {
public:
    static constexpr size_t kMaximumBytes = 256 * 1024 * 1024;
    static constexpr double kMaximumSeconds = 1;

    WebPageParseArena() = default;
    ~WebPageParseArena();
    WebPageParseArena(const WebPageParseArena&) = delete;
    WebPageParseArena& operator=(const WebPageParseArena&) = delete;

    // The tree of `length` bytes of `text`, recording at most `maxErrors` parse errors; nullptr when the
    // parse was abandoned. One parse per arena; the tree lives as long as the arena.
    GumboInternalOutput* parse(const char* text, size_t length, int maxErrors);

private:
    struct Block;
    static void* allocate(void* arena, size_t size);
    static void deallocate(void* arena, void* pointer);
    bool pastDeadline();
    void freeAll();

    Block* blocks_ = nullptr;
    size_t bytes_ = 0;
    size_t allocations_ = 0;
    double deadline_ = 0;
    std::jmp_buf abandon_{};
};
