#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The outside style sheets of a page that have come from the app, by absolute address: each read into UTF-8 (a
// byte-order mark, else UTF-8), or marked as failed (it will not come). The page's layouts take them from here.
class PageStyleSheets {
public:
    void add(const std::string& address, std::string_view bytes);
    void fail(const std::string& address);
    // The sheet's text once it came (nullptr before, or when it failed).
    const std::string* textOf(const std::string& address) const;
    // It came or failed: nothing more is awaited of it.
    bool settled(const std::string& address) const { return sheets_.contains(address); }

private:
    std::map<std::string, std::optional<std::string>> sheets_;
};
