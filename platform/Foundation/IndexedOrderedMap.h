#pragma once
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

// The object type of the JSON values: members in insertion order, like nlohmann's ordered_map, but a
// hash index over the keys once an object has more than a handful of members, so that reading an
// object with n keys takes time linear in n (a linear search per insert would make it n²).
//
// Only the map operations below keep the index in step; the vector underneath is not to be changed
// through its own operations (nlohmann::basic_json uses only these).
template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
class IndexedOrderedMap : public std::vector<std::pair<const Key, T>, Allocator> {
public:
    using key_type = Key;
    using mapped_type = T;
    using Container = std::vector<std::pair<const Key, T>, Allocator>;
    using iterator = typename Container::iterator;
    using const_iterator = typename Container::const_iterator;
    using size_type = typename Container::size_type;
    using value_type = typename Container::value_type;
    using key_compare = std::equal_to<>;

    // Objects up to this size are searched linearly and carry no index.
    static constexpr size_type kIndexThreshold = 16;

    IndexedOrderedMap() noexcept(noexcept(Container())) : Container{} {}
    explicit IndexedOrderedMap(const Allocator& alloc) : Container{alloc} {}
    template <class It>
    IndexedOrderedMap(It first, It last, const Allocator& alloc = Allocator()) : Container{alloc} {
        insert(first, last);
    }
    IndexedOrderedMap(std::initializer_list<value_type> init, const Allocator& alloc = Allocator())
        : Container{alloc} {
        insert(init.begin(), init.end());
    }

    template <class K, std::enable_if_t<std::is_convertible_v<const K&, std::string_view>, int> = 0>
    std::pair<iterator, bool> emplace(K&& key, T&& value) {
        if (auto it = find(key); it != this->end()) return {it, false};
        Container::emplace_back(std::forward<K>(key), std::move(value));
        noteAppended();
        return {std::prev(this->end()), true};
    }

    template <class K, std::enable_if_t<std::is_convertible_v<const K&, std::string_view>, int> = 0>
    T& operator[](K&& key) {
        return emplace(std::forward<K>(key), T{}).first->second;
    }
    template <class K, std::enable_if_t<std::is_convertible_v<const K&, std::string_view>, int> = 0>
    const T& operator[](const K& key) const {
        return at(key);
    }

    template <class K, std::enable_if_t<std::is_convertible_v<const K&, std::string_view>, int> = 0>
    T& at(const K& key) {
        auto it = find(key);
        if (it == this->end()) throw std::out_of_range("key not found");
        return it->second;
    }
    template <class K, std::enable_if_t<std::is_convertible_v<const K&, std::string_view>, int> = 0>
    const T& at(const K& key) const {
        auto it = find(key);
        if (it == this->end()) throw std::out_of_range("key not found");
        return it->second;
    }

    template <class K, std::enable_if_t<std::is_convertible_v<const K&, std::string_view>, int> = 0>
    size_type erase(const K& key) {
        auto it = find(key);
        if (it == this->end()) return 0;
        erase(it);
        return 1;
    }
    iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
    iterator erase(iterator first, iterator last) {
        // The elements' keys are const, so the tail is rebuilt instead of assigned.
        const auto offset = std::distance(this->begin(), first);
        Container kept;
        kept.reserve(this->size() - static_cast<size_type>(std::distance(first, last)));
        for (auto it = this->begin(); it != this->end(); ++it)
            if (it < first || it >= last) kept.emplace_back(std::move(it->first), std::move(it->second));
        Container::swap(kept);
        rebuildIndex();
        return this->begin() + offset;
    }

    template <class K, std::enable_if_t<std::is_convertible_v<const K&, std::string_view>, int> = 0>
    size_type count(const K& key) const {
        return find(key) == this->end() ? 0 : 1;
    }

    template <class K, std::enable_if_t<std::is_convertible_v<const K&, std::string_view>, int> = 0>
    iterator find(const K& key) {
        return this->begin() + position(key);
    }
    template <class K, std::enable_if_t<std::is_convertible_v<const K&, std::string_view>, int> = 0>
    const_iterator find(const K& key) const {
        return this->begin() + position(key);
    }

    std::pair<iterator, bool> insert(value_type&& value) {
        return emplace(value.first, std::move(value.second));
    }
    std::pair<iterator, bool> insert(const value_type& value) {
        T copy = value.second;
        return emplace(value.first, std::move(copy));
    }
    template <class InputIt>
    void insert(InputIt first, InputIt last) {
        for (; first != last; ++first) insert(value_type(*first));
    }

    void clear() noexcept {
        Container::clear();
        index_.clear();
    }

private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using Index = std::unordered_map<std::string, size_type, KeyHash, std::equal_to<>>;

    // The element's position, or size() when the key is missing.
    template <class K>
    size_type position(const K& key) const {
        const std::string_view wanted(key);
        if (index_.empty()) {
            for (size_type i = 0; i < this->size(); ++i)
                if (std::string_view(this->data()[i].first) == wanted) return i;
            return this->size();
        }
        auto it = index_.find(wanted);
        return it == index_.end() ? this->size() : it->second;
    }

    void noteAppended() {
        if (!index_.empty()) index_.emplace(this->back().first, this->size() - 1);
        else if (this->size() > kIndexThreshold) rebuildIndex();
    }

    void rebuildIndex() {
        index_.clear();
        if (this->size() <= kIndexThreshold) return;
        index_.reserve(this->size());
        for (size_type i = 0; i < this->size(); ++i) index_.emplace(this->data()[i].first, i);
    }

    Index index_;
};
