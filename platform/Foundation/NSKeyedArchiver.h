#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "NSObject.h"
#include "PropertyList.h"

class NSCoder;

// An object that can go into a keyed archive. Its class must be registered with
// NSKeyedArchiver::registerClass under the name classNameForCoder() gives, or it is refused both
// when archiving and when unarchiving. Implement it next to NSObject:
//     class Item : public NSObject, public NSCoding { ... };
class NSCoding {
public:
    virtual ~NSCoding() = default;
    virtual void encodeWithCoder(NSCoder& coder) const = 0;
    // The registered name; by default the C++ class name.
    virtual std::string classNameForCoder() const;
};

// A node of an archived tree: null, boolean, integer, real, string, data, date, array, dictionary,
// or an object of a registered NSCoding class.
class ArchiveValue {
public:
    enum class Type { Null, Boolean, Integer, Real, String, Data, Date, Array, Dictionary, Object };
    using Array = std::vector<ArchiveValue>;
    using Dictionary = OrderedDictionary<ArchiveValue>;
    using Object = std::shared_ptr<NSObject>;

    ArchiveValue() = default;
    ArchiveValue(std::nullptr_t) {}
    ArchiveValue(bool value) : value_(value) {}
    template <class Int, std::enable_if_t<std::is_integral_v<Int> && !std::is_same_v<Int, bool>, int> = 0>
    ArchiveValue(Int value) : value_(static_cast<int64_t>(value)) {}
    ArchiveValue(double value) : value_(value) {}
    ArchiveValue(std::string value) : value_(std::move(value)) {}
    ArchiveValue(const char* value) : value_(std::string(value ? value : "")) {}
    ArchiveValue(PlistData value) : value_(std::move(value)) {}
    ArchiveValue(NSDate value) : value_(value) {}
    ArchiveValue(Array value) : value_(std::move(value)) {}
    ArchiveValue(Dictionary value) : value_(std::move(value)) {}
    // A null pointer gives a null value.
    template <class T, std::enable_if_t<std::is_base_of_v<NSObject, T>, int> = 0>
    ArchiveValue(std::shared_ptr<T> object) {
        if (object) value_ = Object(std::move(object));
    }
    static ArchiveValue data(std::string bytes) { return ArchiveValue(PlistData{std::move(bytes)}); }

    Type type() const { return static_cast<Type>(value_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isObject() const { return type() == Type::Object; }

    // Each gives nothing (or nullptr) when the value is of another type.
    std::optional<bool> asBool() const;
    std::optional<int64_t> asInteger() const;
    std::optional<double> asReal() const;
    const std::string* asString() const { return std::get_if<std::string>(&value_); }
    const std::string* asData() const;
    std::optional<NSDate> asDate() const;
    const Array* asArray() const { return std::get_if<Array>(&value_); }
    const Dictionary* asDictionary() const { return std::get_if<Dictionary>(&value_); }
    Object asObject() const;
    template <class T>
    std::shared_ptr<T> objectAs() const {
        return std::dynamic_pointer_cast<T>(asObject());
    }
    // Any number (booleans as 0/1; reals saturate).
    std::optional<int64_t> integerValue() const;
    std::optional<double> doubleValue() const;

    // Property list values map one to one; null and objects have no property list form.
    static ArchiveValue fromPlist(const PlistValue& value);
    std::optional<PlistValue> toPlist() const;
    static ArchiveValue fromJSON(const JSON& json);
    // Data as base64 text, dates as seconds since the reference date. Nothing for a tree holding an
    // object, text or a key that is not valid UTF-8, or a real or date that is not finite.
    std::optional<JSON> toJSON() const;

    // Objects compare by identity.
    bool operator==(const ArchiveValue& other) const { return value_ == other.value_; }

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, PlistData, NSDate, Array, Dictionary, Object>
        value_;
};

// The keyed fields of one object: filled by encodeWithCoder, read by a registered factory.
class NSCoder {
public:
    NSCoder() = default;
    explicit NSCoder(ArchiveValue::Dictionary fields) : fields_(std::move(fields)) {}

    void encodeObject(const ArchiveValue& value, const std::string& key) { fields_.set(key, value); }
    void encodeString(const std::string& value, const std::string& key) { fields_.set(key, value); }
    void encodeInteger(int64_t value, const std::string& key) { fields_.set(key, value); }
    void encodeBool(bool value, const std::string& key) { fields_.set(key, value); }
    void encodeDouble(double value, const std::string& key) { fields_.set(key, value); }

    bool containsValueForKey(const std::string& key) const { return fields_.contains(key); }
    // Nothing when the key is missing.
    std::optional<ArchiveValue> decodeObjectForKey(const std::string& key) const;
    // Strings only.
    std::optional<std::string> decodeStringForKey(const std::string& key) const;
    // Numbers; 0 (false) otherwise.
    int64_t decodeIntegerForKey(const std::string& key) const;
    bool decodeBoolForKey(const std::string& key) const;
    double decodeDoubleForKey(const std::string& key) const;
    // An object of class T (or a subclass) under the key, else nullptr.
    template <class T>
    std::shared_ptr<T> decodeObjectOfClass(const std::string& key) const {
        const ArchiveValue* value = fields_.find(key);
        return value ? value->objectAs<T>() : nullptr;
    }
    // The objects of class T in the array under the key; other elements are skipped.
    template <class T>
    std::vector<std::shared_ptr<T>> decodeArrayOfObjectsOfClass(const std::string& key) const {
        std::vector<std::shared_ptr<T>> objects;
        const ArchiveValue* value = fields_.find(key);
        if (const ArchiveValue::Array* array = value ? value->asArray() : nullptr)
            for (const auto& element : *array)
                if (auto object = element.objectAs<T>()) objects.push_back(std::move(object));
        return objects;
    }

    const ArchiveValue::Dictionary& fields() const { return fields_; }

private:
    ArchiveValue::Dictionary fields_;
};

// Writes a tree to a self-describing binary archive: the magic "CRVARCH1", a table of the class
// names used, the tagged tree, and a 64-bit checksum.
class NSKeyedArchiver {
public:
    // Builds an object from its fields; nullptr (or an exception) makes the whole archive unreadable.
    using Factory = std::function<std::shared_ptr<NSObject>(NSCoder&)>;

    static void registerClass(const std::string& name, Factory factory);
    // For a class T with `static std::shared_ptr<T> initWithCoder(NSCoder&)`.
    template <class T>
    static void registerClass(const std::string& name) {
        registerClass(name, [](NSCoder& coder) -> std::shared_ptr<NSObject> { return T::initWithCoder(coder); });
    }
    static bool isClassRegistered(const std::string& name);
    static void unregisterClassForTesting(const std::string& name);

    // Nothing when the tree holds an object that is not NSCoding or not registered, or nests too deep
    // (a cycle of objects does).
    static std::optional<std::string> archivedDataWithRootObject(const ArchiveValue& root);
    // Atomic write (temporary file + rename), mode 0600.
    static bool archiveRootObject(const ArchiveValue& root, const std::string& path);

    static constexpr int kMaxDepth = 256;
};

class NSKeyedUnarchiver {
public:
    // Nothing for a corrupt, truncated or foreign archive, one naming an unregistered class, or one
    // whose tree would take more than a small multiple of its size in memory. Never throws.
    static std::optional<ArchiveValue> unarchiveObjectWithData(const std::string& data);
    static std::optional<ArchiveValue> unarchiveObjectWithFile(const std::string& path);

    static constexpr uint64_t kMaxArchiveBytes = 16u << 20;

private:
    static std::optional<ArchiveValue> decode(const std::string& data);
};
