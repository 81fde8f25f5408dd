#pragma once
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

// True when the two texts are canonically equivalent Unicode (compared in NFD).
bool canonicallyEqualStrings(const std::string& a, const std::string& b);

// A first-in first-out container with value semantics; `array` holds the elements oldest first.
template <class Element>
class XPQueue {
public:
    XPQueue() = default;

    void enqueue(Element element) { array.push_back(std::move(element)); }

    // Removes and returns the oldest element; nothing when empty.
    std::optional<Element> dequeue() {
        if (array.empty()) return std::nullopt;
        Element first = std::move(array.front());
        array.erase(array.begin());
        return first;
    }

    std::optional<Element> peek() const {
        if (array.empty()) return std::nullopt;
        return array.front();
    }

    // True when some element is a string canonically equal to the text; always false for queues of
    // elements that are not strings.
    bool containsString(const std::string& text) const {
        if constexpr (std::is_same_v<Element, std::string>) {
            for (const auto& element : array) {
                if (canonicallyEqualStrings(element, text)) return true;
            }
        }
        return false;
    }

    bool isEmpty() const { return array.empty(); }
    size_t count() const { return array.size(); }

    std::vector<Element> array;
};
