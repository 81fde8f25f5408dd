/*
 * Routes every allocation of the parser through this arena, so a parse can be abandoned from
 * inside any allocation or free and cleaned up in one sweep. parse() sets a jump point. allocate()
 * and deallocate() check the byte count, the shared budget and the processor-time deadline, and
 * jump back to that point when one is exceeded. Every live block sits in a doubly linked list that
 * freeAll() empties.
 */
#include "WebPageParseArena.h"

#include <cstdlib>
#include <gumbo.h>

#include "WebPageLayoutBudget.h"

// Each allocation is preceded by its block's header, in a list of all blocks still held.
struct alignas(alignof(std::max_align_t)) WebPageParseArena::Block {
    // The header is aligned like max_align_t, so the memory after it, block + 1, suits any type.
    Block* previous;
    Block* next;
    size_t size;
};

WebPageParseArena::~WebPageParseArena() { freeAll(); }

GumboOutput* WebPageParseArena::parse(const char* text, size_t length, int maxErrors) {
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = allocate;
    options.deallocator = deallocate;
    options.userdata = this;
    options.max_errors = maxErrors;
    deadline_ = WebPageLayoutBudget::processorSeconds() + kMaximumSeconds;
    // Left from allocate(): only the parser's frames (C, holding nothing but this arena's memory) are skipped.
    if (setjmp(abandon_) != 0) {
        freeAll();
        return nullptr;
    }
    return gumbo_parse_with_options(&options, text, length);
}

void* WebPageParseArena::allocate(void* userdata, size_t size) {
    auto& arena = *static_cast<WebPageParseArena*>(userdata);
    // The size is counted before the check, so the request that crosses kMaximumBytes abandons the
    // parse; freeAll() resets the count.
    arena.bytes_ += size;
    if (arena.bytes_ > kMaximumBytes || WebPageLayoutBudget::exhausted() || arena.pastDeadline())
        longjmp(arena.abandon_, 1);
    auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
    if (block == nullptr) longjmp(arena.abandon_, 1);
    *block = {nullptr, arena.blocks_, size};
    if (arena.blocks_ != nullptr) arena.blocks_->previous = block;
    arena.blocks_ = block;
    return block + 1;
}

bool WebPageParseArena::pastDeadline() {
    constexpr size_t kAllocationsBetweenClockReads = 1024;
    // The clock is read once per 1024 calls, so a parse may run on for up to that many calls past
    // its deadline.
    return ++allocations_ % kAllocationsBetweenClockReads == 0 && WebPageLayoutBudget::processorSeconds() > deadline_;
}

void WebPageParseArena::deallocate(void* userdata, void* pointer) {
    auto& arena = *static_cast<WebPageParseArena*>(userdata);
    // Frees can abandon too, so a stretch of parsing that only frees still stops.
    if (WebPageLayoutBudget::exhausted() || arena.pastDeadline()) longjmp(arena.abandon_, 1);
    if (pointer == nullptr) return;
    // Unlinks the block in constant time, moving the list head when it was first.
    Block* block = static_cast<Block*>(pointer) - 1;
    if (block->previous != nullptr) block->previous->next = block->next;
    if (block->next != nullptr) block->next->previous = block->previous;
    if (arena.blocks_ == block) arena.blocks_ = block->next;
    arena.bytes_ -= block->size;
    std::free(block);
}

void WebPageParseArena::freeAll() {
    while (blocks_ != nullptr) {
        Block* next = blocks_->next;
        std::free(blocks_);
        blocks_ = next;
    }
    bytes_ = 0;
}
