#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// The members of an IndexedOrderedMap, in insertion order.
template <class Key, class T, class Allocator>
using IndexedOrderedMapMembers =
    std::vector<std::pair<Key, T>, typename std::allocator_traits<Allocator>::template rebind_alloc<std::pair<Key, T>>>;

// The object type of the JSON values: members in insertion order, like nlohmann's ordered_map, but a
// hash index over the keys once an object has more than a handful of members, so that reading an
// object with n keys takes time linear in n (a linear search per insert would make it n²).
//
// The members' keys are not const, so that growing the vector moves members instead of copying
// whole subtrees. Only the map operations below keep the index in step; neither the vector underneath
// nor a member's key is to be changed through anything else (nlohmann::basic_json uses only these).
template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
class IndexedOrderedMap : public IndexedOrderedMapMembers<Key, T, Allocator> {
public:
    using key_type = Key;
    using mapped_type = T;
    using Container = IndexedOrderedMapMembers<Key, T, Allocator>;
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
    IndexedOrderedMap(std::initializer_list<value_type> init, const Allocator& alloc = Allocator()) : Container{alloc} {
        insert(init.begin(), init.end());
    }

    template <class K, std::enable_if_t<std::is_convertible_v<const K&, std::string_view>, int> = 0>
    std::pair<iterator, bool> emplace(K&& key, T&& value) {
        const uint32_t hash = indexed() ? hashOf(key) : 0;
        if (const size_type found = position(key, hash); found != this->size()) return {this->begin() + found, false};
        Container::emplace_back(std::forward<K>(key), std::move(value));
        noteAppended(hash);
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
        auto next = Container::erase(first, last);
        rebuildIndex();
        return next;
    }

    template <class K, std::enable_if_t<std::is_convertible_v<const K&, std::string_view>, int> = 0>
    size_type count(const K& key) const {
        return find(key) == this->end() ? 0 : 1;
    }

    template <class K, std::enable_if_t<std::is_convertible_v<const K&, std::string_view>, int> = 0>
    iterator find(const K& key) {
        return this->begin() + position(key, indexed() ? hashOf(key) : 0);
    }
    template <class K, std::enable_if_t<std::is_convertible_v<const K&, std::string_view>, int> = 0>
    const_iterator find(const K& key) const {
        return this->begin() + position(key, indexed() ? hashOf(key) : 0);
    }

    std::pair<iterator, bool> insert(value_type&& value) {
        return emplace(std::move(value.first), std::move(value.second));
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
        slots_.clear();
    }

private:
    // One place of the open-addressed index: the key's hash and its member's position plus one (0: free).
    // The index holds no key of its own; a candidate is confirmed against the member's stored key.
    struct Slot {
        uint32_t hash = 0;
        uint32_t positionPlusOne = 0;
    };

    bool indexed() const { return !slots_.empty(); }

    template <class K>
    static uint32_t hashOf(const K& key) {
        const size_t full = std::hash<std::string_view>{}(std::string_view(key));
        return static_cast<uint32_t>(full ^ (static_cast<uint64_t>(full) >> 32));
    }

    // The member's position, or size() when the key is missing. `hash` is only read once indexed.
    template <class K>
    size_type position(const K& key, uint32_t hash) const {
        const std::string_view wanted(key);
        if (!indexed()) {
            for (size_type i = 0; i < this->size(); ++i)
                if (std::string_view(this->data()[i].first) == wanted) return i;
            return this->size();
        }
        const size_t mask = slots_.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot& slot = slots_[at];
            if (slot.positionPlusOne == 0) return this->size();
            if (slot.hash == hash && std::string_view(this->data()[slot.positionPlusOne - 1].first) == wanted)
                return slot.positionPlusOne - 1;
        }
    }

    void noteAppended(uint32_t hash) {
        if (!indexed()) {
            if (this->size() > kIndexThreshold) rebuildIndex();
            return;
        }
        if (this->size() * 2 > slots_.size()) growIndex();
        place(slots_, hash, this->size() - 1);
    }

    static void place(std::vector<Slot>& slots, uint32_t hash, size_type position) {
        const size_t mask = slots.size() - 1;
        size_t at = hash & mask;
        while (slots[at].positionPlusOne != 0) at = (at + 1) & mask;
        slots[at] = {hash, static_cast<uint32_t>(position + 1)};
    }

    // Kept at most half full, so that probe runs stay short. The slots carry the hashes, so growing
    // does not hash the keys again.
    static size_t capacityFor(size_type members) {
        size_t capacity = 64;
        while (capacity < members * 2) capacity *= 2;
        return capacity;
    }

    void growIndex() {
        std::vector<Slot> grown(capacityFor(this->size()));
        for (const Slot& slot : slots_)
            if (slot.positionPlusOne != 0) place(grown, slot.hash, slot.positionPlusOne - 1);
        slots_.swap(grown);
    }

    void rebuildIndex() {
        slots_.clear();
        if (this->size() <= kIndexThreshold) return;
        slots_.assign(capacityFor(this->size()), Slot{});
        for (size_type i = 0; i < this->size(); ++i) place(slots_, hashOf(this->data()[i].first), i);
    }

    std::vector<Slot> slots_;
};
