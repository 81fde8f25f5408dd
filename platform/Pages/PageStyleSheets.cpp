/*
 * Keeps each style sheet by its address. add() reads its bytes into UTF-8 and replaces any earlier
 * entry. fail() records an empty entry only when none exists, so a sheet that came is kept through
 * a later failure.
 */
#include "PageStyleSheets.h"

#include "WebPageCharset.h"

void PageStyleSheets::add(const std::string& address, std::string_view bytes) {
    sheets_[address] = WebPageCharset::toUTF8(bytes, std::nullopt, false);
}

void PageStyleSheets::fail(const std::string& address) { sheets_.try_emplace(address, std::nullopt); }

const std::string* PageStyleSheets::textOf(const std::string& address) const {
    auto found = sheets_.find(address);
    return found != sheets_.end() && found->second ? &*found->second : nullptr;
}
