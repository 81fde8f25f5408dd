#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "NSDate.h"
#include "NSJSONSerialization.h"

// String keys to values, kept in insertion order; setting an existing key replaces it in place.
// Equality ignores order, as dictionaries compare. Past a handful of keys a hash index finds a key in
// constant time, so filling a dictionary with n keys takes time linear in n. Keys are not to be
// changed through the iterators.
template <class Value>
class OrderedDictionary {
public:
    using Entry = std::pair<std::string, Value>;
    using const_iterator = typename std::vector<Entry>::const_iterator;
    using iterator = typename std::vector<Entry>::iterator;

    OrderedDictionary() = default;
    OrderedDictionary(const OrderedDictionary& other) : entries_(other.entries_) { rebuildIndex(); }
    OrderedDictionary(OrderedDictionary&&) noexcept = default;
    OrderedDictionary& operator=(const OrderedDictionary& other) {
        if (this != &other) {
            entries_ = other.entries_;
            rebuildIndex();
        }
        return *this;
    }
    OrderedDictionary& operator=(OrderedDictionary&&) noexcept = default;

    const Value* find(const std::string& key) const {
        size_t at = position(key);
        return at < entries_.size() ? &entries_[at].second : nullptr;
    }
    Value* find(const std::string& key) { return const_cast<Value*>(std::as_const(*this).find(key)); }
    bool contains(const std::string& key) const { return find(key) != nullptr; }

    void set(const std::string& key, Value value) {
        if (Value* existing = find(key)) {
            *existing = std::move(value);
            return;
        }
        entries_.emplace_back(key, std::move(value));
        if (index_)
            index_->emplace(key, entries_.size() - 1);
        else if (entries_.size() > kIndexThreshold)
            rebuildIndex();
    }
    bool remove(const std::string& key) {
        size_t at = position(key);
        if (at >= entries_.size()) return false;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
        rebuildIndex();
        return true;
    }
    void clear() {
        entries_.clear();
        index_.reset();
    }

    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        out.reserve(entries_.size());
        for (const auto& entry : entries_) out.push_back(entry.first);
        return out;
    }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }

    bool operator==(const OrderedDictionary& other) const {
        if (size() != other.size()) return false;
        for (const auto& [key, value] : entries_) {
            const Value* theirs = other.find(key);
            if (!theirs || !(*theirs == value)) return false;
        }
        return true;
    }

private:
    static constexpr size_t kIndexThreshold = 16;

    // The entry's position, or size() when the key is missing.
    size_t position(const std::string& key) const {
        if (!index_) {
            for (size_t i = 0; i < entries_.size(); ++i)
                if (entries_[i].first == key) return i;
            return entries_.size();
        }
        auto it = index_->find(key);
        return it == index_->end() ? entries_.size() : it->second;
    }

    void rebuildIndex() {
        index_.reset();
        if (entries_.size() <= kIndexThreshold) return;
        index_ = std::make_unique<std::unordered_map<std::string, size_t>>();
        index_->reserve(entries_.size());
        for (size_t i = 0; i < entries_.size(); ++i) index_->emplace(entries_[i].first, i);
    }

    std::vector<Entry> entries_;
    // Only for dictionaries past the threshold: small ones are searched linearly and stay small.
    std::unique_ptr<std::unordered_map<std::string, size_t>> index_;
};

// Raw bytes, kept apart from text.
struct PlistData {
    std::string bytes;
    bool operator==(const PlistData&) const = default;
};

// One value of a property list: string, integer, real, boolean, date, data, array or dictionary.
class PlistValue {
public:
    enum class Type { String, Integer, Real, Boolean, Date, Data, Array, Dictionary };
    using Array = std::vector<PlistValue>;
    using Dictionary = OrderedDictionary<PlistValue>;

    PlistValue() : value_(std::string()) {}
    PlistValue(std::string value) : value_(std::move(value)) {}
    PlistValue(const char* value) : value_(std::string(value ? value : "")) {}
    template <class Int, std::enable_if_t<std::is_integral_v<Int> && !std::is_same_v<Int, bool>, int> = 0>
    PlistValue(Int value) : value_(static_cast<int64_t>(value)) {}
    PlistValue(double value) : value_(value) {}
    PlistValue(bool value) : value_(value) {}
    PlistValue(NSDate value) : value_(value) {}
    PlistValue(PlistData value) : value_(std::move(value)) {}
    PlistValue(Array value) : value_(std::move(value)) {}
    PlistValue(Dictionary value) : value_(std::move(value)) {}
    static PlistValue data(std::string bytes) { return PlistValue(PlistData{std::move(bytes)}); }

    Type type() const { return static_cast<Type>(value_.index()); }
    bool isString() const { return type() == Type::String; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isBoolean() const { return type() == Type::Boolean; }
    bool isDate() const { return type() == Type::Date; }
    bool isData() const { return type() == Type::Data; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }
    // Integer, real or boolean (what a number object would hold).
    bool isNumber() const { return isInteger() || isReal() || isBoolean(); }

    // Each gives nothing (or nullptr) when the value is of another type.
    const std::string* asString() const { return std::get_if<std::string>(&value_); }
    std::optional<int64_t> asInteger() const;
    std::optional<double> asReal() const;
    std::optional<bool> asBool() const;
    std::optional<NSDate> asDate() const;
    const std::string* asData() const;
    const Array* asArray() const { return std::get_if<Array>(&value_); }
    Array* asArray() { return std::get_if<Array>(&value_); }
    const Dictionary* asDictionary() const { return std::get_if<Dictionary>(&value_); }
    Dictionary* asDictionary() { return std::get_if<Dictionary>(&value_); }

    // Any number as an integer (reals saturate, NaN gives 0; booleans are 0 or 1) or as a real.
    std::optional<int64_t> integerValue() const;
    std::optional<double> doubleValue() const;

    // A dictionary's member, or nullptr when this is no dictionary or the key is missing.
    const PlistValue* objectForKey(const std::string& key) const;

    bool operator==(const PlistValue& other) const { return value_ == other.value_; }

    // XML property list ("<plist version="1.0">...") text. Reading never loads a DTD, an external
    // entity or anything from the network; malformed, foreign or entity-using text gives nothing.
    static std::optional<PlistValue> fromXMLData(const std::string& xml);
    // Gives nothing when a string or key is not valid UTF-8 or holds a character XML cannot carry.
    std::optional<std::string> toXMLData() const;

    // Whole files (capped at maxBytes); writing is atomic (temporary file + rename).
    static std::optional<PlistValue> contentsOfFile(const std::string& path, uint64_t maxBytes = 16u << 20);
    bool writeToFile(const std::string& path, unsigned mode = 0644) const;

    // JSON null (at any depth) has no property list form and gives nothing.
    static std::optional<PlistValue> fromJSON(const JSON& json);
    // Dates become seconds since the reference date, data becomes base64 text.
    JSON toJSON() const;

private:
    // A copy of the value when it holds a T, else nothing.
    template <class T>
    std::optional<T> copyOf() const {
        if (const auto* value = std::get_if<T>(&value_)) return *value;
        return std::nullopt;
    }

    std::variant<std::string, int64_t, double, bool, NSDate, PlistData, Array, Dictionary> value_;
};

namespace Base64 {
std::string encode(const std::string& bytes);
// Skips ASCII white space; anything else outside the alphabet or bad padding gives nothing.
std::optional<std::string> decode(const std::string& text);
}  // namespace Base64
