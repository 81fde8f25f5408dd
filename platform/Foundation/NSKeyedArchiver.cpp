/*
 * Writes and reads a compact binary archive of ArchiveValue trees: the magic, a varint count and
 * the names of the classes used, a tagged body, then an FNV-1a checksum over everything before it.
 * Encoder builds the body while collecting class names, and archive() wraps the header and
 * checksum around it. NSKeyedUnarchiver::decode checks magic and checksum, then lets Decoder read
 * the class table and one root value that must end exactly at the checksum. Objects travel as
 * NSCoder fields, and only names in the shared, mutex-guarded registry are written or read, each
 * registered factory rebuilding its objects. Decoding is bounded by depth, by counts that cannot
 * exceed the bytes left and by an allocation budget.
 */
#include "NSKeyedArchiver.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cxxabi.h>
#include <map>
#include <mutex>
#include <typeinfo>

#include "NSFileManager.h"
#include "Numbers.h"
#include "PercentEncoding.h"

namespace {

// The first eight bytes of every archive; decode compares them before it computes the checksum.
constexpr char kMagic[] = "CRVARCH1";
constexpr size_t kMagicLength = 8;
constexpr size_t kChecksumLength = 8;
// Archive files are created readable and writable by their owner only.
constexpr mode_t kArchiveFileMode = 0600;

// One byte before each value in the body; readers dispatch on these numbers, so an existing tag
// must keep its value for old archives to read.
enum Tag : uint8_t {
    kNull = 0,
    kFalse = 1,
    kTrue = 2,
    kInteger = 3,
    kReal = 4,
    kString = 5,
    kData = 6,
    kDate = 7,
    kArray = 8,
    kDictionary = 9,
    kObject = 10,
};

// ---- class registry -----------------------------------------------------------------------

struct Registry {
    std::mutex mutex;
    std::map<std::string, NSKeyedArchiver::Factory> factories;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// Returns a copy of the factory, so the lock is released before the caller stores or runs it.
std::optional<NSKeyedArchiver::Factory> factoryFor(const std::string& name) {
    std::lock_guard lock(registry().mutex);
    auto it = registry().factories.find(name);
    if (it == registry().factories.end()) return std::nullopt;
    return it->second;
}

// ---- bytes --------------------------------------------------------------------------------

uint64_t checksum(const char* bytes, size_t length) {  // FNV-1a, 64 bits
    uint64_t hash = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < length; ++i) {
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Little-endian, low byte first: 0x0102 is written as 02 01 followed by six zero bytes.
void putFixed64(std::string& out, uint64_t value) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint64_t getFixed64(const char* bytes) {
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return value;
}

// Seven bits per byte, low group first, with the top bit set on every byte but the last: 300 is
// written as 0xAC 0x02.
void putVarint(std::string& out, uint64_t value) {
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

void putBytes(std::string& out, const std::string& bytes) {
    putVarint(out, bytes.size());
    out += bytes;
}

// Maps small magnitudes of either sign to small codes so they stay short as varints: 0 gives 0, -1
// gives 1, 1 gives 2, -2 gives 3.
uint64_t zigzag(int64_t value) {
    return (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value < 0 ? -1 : 0);
}
// The low bit carries the sign: 3 gives 1 ^ -1 = -2.
int64_t unzigzag(uint64_t value) { return static_cast<int64_t>(value >> 1) ^ -static_cast<int64_t>(value & 1); }

// memcpy keeps the exact bit pattern, NaN payloads included, so reals and dates read back bit for
// bit.
uint64_t bitsOf(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
double doubleFrom(uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// ---- writing ------------------------------------------------------------------------------

class Encoder {
public:
    // Appends one value's tag and payload to body_; depth grows by one per array, dictionary or
    // object level, and a tree deeper than kMaxDepth fails the whole archive, leaving a partial
    // body the caller discards.
    bool encode(const ArchiveValue& value, int depth) {
        if (depth > NSKeyedArchiver::kMaxDepth) return false;
        switch (value.type()) {
            case ArchiveValue::Type::Null: body_ += static_cast<char>(kNull); return true;
            case ArchiveValue::Type::Boolean: body_ += static_cast<char>(*value.asBool() ? kTrue : kFalse); return true;
            case ArchiveValue::Type::Integer:
                body_ += static_cast<char>(kInteger);
                putVarint(body_, zigzag(*value.asInteger()));
                return true;
            case ArchiveValue::Type::Real:
                body_ += static_cast<char>(kReal);
                putFixed64(body_, bitsOf(*value.asReal()));
                return true;
            case ArchiveValue::Type::String:
                body_ += static_cast<char>(kString);
                putBytes(body_, *value.asString());
                return true;
            case ArchiveValue::Type::Data:
                body_ += static_cast<char>(kData);
                putBytes(body_, *value.asData());
                return true;
            case ArchiveValue::Type::Date:
                body_ += static_cast<char>(kDate);
                putFixed64(body_, bitsOf(value.asDate()->timeIntervalSinceReferenceDate()));
                return true;
            case ArchiveValue::Type::Array: return encodeArray(*value.asArray(), depth);
            case ArchiveValue::Type::Dictionary:
                body_ += static_cast<char>(kDictionary);
                // A dictionary is its tag followed by the same count, key, value fields an object
                // uses after its class index.
                return encodeFields(*value.asDictionary(), depth);
            case ArchiveValue::Type::Object: return encodeObject(*value.asObject(), depth);
        }
        // Reached only for a type value outside the enumeration.
        return false;
    }

    // The checksum covers magic, class table and body and is appended last, so decode finds it in
    // the fixed eight-byte tail.
    std::string archive() const {
        std::string out(kMagic, kMagicLength);
        putVarint(out, classNames_.size());
        for (const auto& name : classNames_) putBytes(out, name);
        out += body_;
        putFixed64(out, checksum(out.data(), out.size()));
        return out;
    }

private:
    bool encodeArray(const ArchiveValue::Array& array, int depth) {
        body_ += static_cast<char>(kArray);
        // The count precedes the elements so a reader can check it against the bytes left before
        // reading any of them.
        putVarint(body_, array.size());
        for (const auto& element : array)
            if (!encode(element, depth + 1)) return false;
        return true;
    }

    bool encodeFields(const ArchiveValue::Dictionary& fields, int depth) {
        putVarint(body_, fields.size());
        for (const auto& [key, element] : fields) {
            putBytes(body_, key);
            if (!encode(element, depth + 1)) return false;
        }
        return true;
    }

    // The object must implement NSCoding and its class name must be registered, or the archive
    // fails; an exception from the class's own code also fails it instead of escaping.
    bool encodeObject(const NSObject& object, int depth) {
        const auto* coding = dynamic_cast<const NSCoding*>(&object);
        if (!coding) return false;
        NSCoder coder;
        std::string name;
        try {
            name = coding->classNameForCoder();
            coding->encodeWithCoder(coder);
        } catch (...) {
            return false;
        }
        // Checked after the class reported its name, so an unregistered name never reaches the
        // class table or the body.
        if (!NSKeyedArchiver::isClassRegistered(name)) return false;
        body_ += static_cast<char>(kObject);
        // The object refers to its class by position in the table, so each name is stored once
        // however many objects use it.
        putVarint(body_, classIndex(name));
        return encodeFields(coder.fields(), depth);
    }

    // Linear search in order of first use: classes A, B, A get indexes 0, 1, 0.
    size_t classIndex(const std::string& name) {
        for (size_t i = 0; i < classNames_.size(); ++i)
            if (classNames_[i] == name) return i;
        classNames_.push_back(name);
        return classNames_.size() - 1;
    }

    std::vector<std::string> classNames_;
    std::string body_;
};

// ---- reading ------------------------------------------------------------------------------

// What decoding may allocate: a small multiple of the archive, so that a damaged or hostile file
// cannot blow a tiny value up into a huge tree.
constexpr size_t kDecodeBytesPerArchiveByte = 24;
// The budget is the larger of 4 MiB and 24 bytes per byte between magic and checksum: a 1 MiB body
// may allocate 24 MiB, a 1 KiB body still 4 MiB.
constexpr size_t kDecodeMinimumBudget = 4u << 20;
// Rough heap cost of the pieces of a decoded tree.
constexpr size_t kObjectCost = 256;
// Charged per dictionary entry on top of the entry's own size.
constexpr size_t kIndexEntryCost = 64;
// Strings of up to 15 bytes are not charged; longer ones charge their full length.
constexpr size_t kShortStringLength = 15;

class Decoder {
public:
    // Reads data_ from begin to end, the span after the magic and before the checksum; only a
    // reference is kept, so data must outlive the decoder.
    Decoder(const std::string& data, size_t begin, size_t end)
        : data_(data), position_(begin), end_(end),
          budget_(std::max(kDecodeMinimumBudget, (end - begin) * kDecodeBytesPerArchiveByte)) {}

    // Every name must be registered when the archive is read, so a single unknown class fails the
    // whole archive before any value is read; factories_ keeps the factories by table position.
    bool readClassTable() {
        // Each name takes at least its length byte, hence a minimum of one byte per item.
        auto count = readCount(1);
        if (!count) return false;
        for (uint64_t i = 0; i < *count; ++i) {
            auto name = readBytes();
            if (!name) return false;
            auto factory = factoryFor(*name);
            if (!factory) return false;  // only registered classes are read
            factories_.push_back(std::move(*factory));
        }
        return true;
    }

    std::optional<ArchiveValue> readValue(int depth) {
        // Nothing for a truncated body, an unknown tag or too deep a tree; each caller passes that
        // upward, so any failure fails the whole decode.
        if (depth > NSKeyedArchiver::kMaxDepth || position_ >= end_) return std::nullopt;
        auto tag = static_cast<uint8_t>(data_[position_++]);
        switch (tag) {
            case kNull: return ArchiveValue();
            case kFalse: return ArchiveValue(false);
            case kTrue: return ArchiveValue(true);
            case kInteger: {
                auto value = readVarint();
                if (!value) return std::nullopt;
                return ArchiveValue(unzigzag(*value));
            }
            case kReal: {
                auto bits = readFixed64();
                if (!bits) return std::nullopt;
                return ArchiveValue(doubleFrom(*bits));
            }
            case kDate: {
                auto bits = readFixed64();
                if (!bits) return std::nullopt;
                return ArchiveValue(NSDate(doubleFrom(*bits)));
            }
            case kString: {
                auto bytes = readBytes();
                if (!bytes) return std::nullopt;
                return ArchiveValue(std::move(*bytes));
            }
            case kData: {
                auto bytes = readBytes();
                if (!bytes) return std::nullopt;
                return ArchiveValue::data(std::move(*bytes));
            }
            case kArray: return readArray(depth);
            case kDictionary: {
                auto fields = readFields(depth);
                if (!fields) return std::nullopt;
                return ArchiveValue(std::move(*fields));
            }
            case kObject: return readObject(depth);
            default: return std::nullopt;
        }
    }

    bool atEnd() const { return position_ == end_; }

private:
    // At most ten bytes, and the tenth may carry only the top bit, so any encoding that does not
    // fit 64 bits is refused; 0xAC 0x02 reads as 300.
    std::optional<uint64_t> readVarint() {
        uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (position_ >= end_) return std::nullopt;
            auto byte = static_cast<uint8_t>(data_[position_++]);
            if (shift == 63 && byte > 1) return std::nullopt;
            value |= static_cast<uint64_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) return value;
        }
        return std::nullopt;
    }

    std::optional<uint64_t> readFixed64() {
        // position_ never passes end_, since every read checks the bytes left first, so this
        // difference cannot wrap.
        if (end_ - position_ < 8) return std::nullopt;
        uint64_t value = getFixed64(data_.data() + position_);
        position_ += 8;
        return value;
    }

    // A count of items that take at least `bytesPerItem` each: never more than the bytes left.
    std::optional<uint64_t> readCount(uint64_t bytesPerItem) {
        auto count = readVarint();
        // With 10 bytes left, readCount(2) accepts at most 5; a forged count therefore cannot ask
        // for more items than the data could hold.
        if (!count || *count > (end_ - position_) / bytesPerItem) return std::nullopt;
        return count;
    }

    // Takes `bytes` from what decoding may still allocate; false once that is spent.
    bool charge(uint64_t bytes) {
        // Once spent, every further charge fails, so the first request over the budget fails the
        // decode.
        if (bytes > budget_) return false;
        budget_ -= bytes;
        return true;
    }

    std::optional<std::string> readBytes() {
        auto length = readCount(1);
        // A 100-byte string takes 100 from the budget; one of 15 bytes or fewer takes nothing.
        if (!length || (*length > kShortStringLength && !charge(*length))) return std::nullopt;
        std::string bytes = data_.substr(position_, *length);
        position_ += *length;
        return bytes;
    }

    std::optional<ArchiveValue> readArray(int depth) {
        auto count = readCount(1);
        // Charged before reserve, so a count the budget cannot cover fails before any allocation.
        if (!count || !charge(*count * sizeof(ArchiveValue))) return std::nullopt;
        ArchiveValue::Array array;
        array.reserve(*count);
        for (uint64_t i = 0; i < *count; ++i) {
            auto element = readValue(depth + 1);
            if (!element) return std::nullopt;
            array.push_back(std::move(*element));
        }
        return ArchiveValue(std::move(array));
    }

    std::optional<ArchiveValue::Dictionary> readFields(int depth) {
        // Each entry takes at least two bytes, a key length and a value tag, hence the minimum of
        // two.
        auto count = readCount(2);
        if (!count || !charge(*count * (sizeof(ArchiveValue::Dictionary::Entry) + kIndexEntryCost)))
            return std::nullopt;
        ArchiveValue::Dictionary fields;
        for (uint64_t i = 0; i < *count; ++i) {
            auto key = readBytes();
            // A key seen twice fails the archive rather than letting the later value replace the
            // earlier one.
            if (!key || fields.contains(*key)) return std::nullopt;
            auto element = readValue(depth + 1);
            if (!element) return std::nullopt;
            fields.set(*key, std::move(*element));
        }
        return fields;
    }

    std::optional<ArchiveValue> readObject(int depth) {
        auto index = readVarint();
        // The index must name an entry of the class table read at the start; every object is
        // charged a fixed cost besides its fields.
        if (!index || *index >= factories_.size() || !charge(kObjectCost)) return std::nullopt;
        auto fields = readFields(depth);
        if (!fields) return std::nullopt;
        NSCoder coder(std::move(*fields));
        std::shared_ptr<NSObject> object;
        try {
            // The registered factory builds the object from its fields; a throw or a null result
            // fails the whole decode.
            object = factories_[*index](coder);
        } catch (...) {
            return std::nullopt;
        }
        if (!object) return std::nullopt;
        return ArchiveValue(std::move(object));
    }

    const std::string& data_;
    size_t position_;
    size_t end_;
    std::vector<NSKeyedArchiver::Factory> factories_;
    uint64_t budget_;
};

}  // namespace

// ---- NSCoding -----------------------------------------------------------------------------

std::string NSCoding::classNameForCoder() const {
    // The demangled name of the most derived type: a class Item in namespace app gives
    // "app::Item"; when demangling fails the mangled name is used as it stands.
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    // __cxa_demangle allocates its result with malloc, so it is released with free, which also
    // accepts null.
    std::free(demangled);
    return name;
}

// ---- ArchiveValue -------------------------------------------------------------------------

std::optional<bool> ArchiveValue::asBool() const {
    if (const auto* value = std::get_if<bool>(&value_)) return *value;
    return std::nullopt;
}

std::optional<int64_t> ArchiveValue::asInteger() const {
    if (const auto* value = std::get_if<int64_t>(&value_)) return *value;
    return std::nullopt;
}

std::optional<double> ArchiveValue::asReal() const {
    if (const auto* value = std::get_if<double>(&value_)) return *value;
    return std::nullopt;
}

// A pointer into this value's own bytes, valid while the value lives unchanged; null when it holds
// no Data.
const std::string* ArchiveValue::asData() const {
    const auto* data = std::get_if<PlistData>(&value_);
    return data ? &data->bytes : nullptr;
}

std::optional<NSDate> ArchiveValue::asDate() const {
    if (const auto* value = std::get_if<NSDate>(&value_)) return *value;
    return std::nullopt;
}

// Null when the value holds no object.
ArchiveValue::Object ArchiveValue::asObject() const {
    const auto* object = std::get_if<Object>(&value_);
    return object ? *object : nullptr;
}

// Converts across numeric kinds: a real goes through saturatingCast to int64, true gives 1 and
// false 0; strings and other kinds give nothing.
std::optional<int64_t> ArchiveValue::integerValue() const {
    if (auto value = asInteger()) return value;
    if (auto value = asReal()) return saturatingCast<int64_t>(*value);
    if (auto value = asBool()) return *value ? 1 : 0;
    return std::nullopt;
}

// A real as it is, an integer converted to double (beyond 2^53 it may lose precision), a boolean
// as 1.0 or 0.0.
std::optional<double> ArchiveValue::doubleValue() const {
    if (auto value = asReal()) return value;
    if (auto value = asInteger()) return static_cast<double>(*value);
    if (auto value = asBool()) return *value ? 1.0 : 0.0;
    return std::nullopt;
}

// Each plist kind has an ArchiveValue counterpart, so this conversion always gives a value; arrays
// and dictionaries convert element by element.
ArchiveValue ArchiveValue::fromPlist(const PlistValue& value) {
    switch (value.type()) {
        case PlistValue::Type::String: return *value.asString();
        case PlistValue::Type::Integer: return *value.asInteger();
        case PlistValue::Type::Real: return *value.asReal();
        case PlistValue::Type::Boolean: return *value.asBool();
        case PlistValue::Type::Date: return *value.asDate();
        case PlistValue::Type::Data: return data(*value.asData());
        case PlistValue::Type::Array: {
            Array array;
            array.reserve(value.asArray()->size());
            for (const auto& element : *value.asArray()) array.push_back(fromPlist(element));
            return array;
        }
        case PlistValue::Type::Dictionary: {
            Dictionary dictionary;
            for (const auto& [key, element] : *value.asDictionary()) dictionary.set(key, fromPlist(element));
            return dictionary;
        }
    }
    return {};
}

// Null and objects have no plist form, and one such value anywhere inside an array or dictionary
// makes the whole conversion give nothing.
std::optional<PlistValue> ArchiveValue::toPlist() const {
    switch (type()) {
        case Type::Null:
        case Type::Object: return std::nullopt;
        case Type::Boolean: return PlistValue(*asBool());
        case Type::Integer: return PlistValue(*asInteger());
        case Type::Real: return PlistValue(*asReal());
        case Type::String: return PlistValue(*asString());
        case Type::Data: return PlistValue::data(*asData());
        case Type::Date: return PlistValue(*asDate());
        case Type::Array: {
            PlistValue::Array array;
            for (const auto& element : *asArray()) {
                auto converted = element.toPlist();
                if (!converted) return std::nullopt;
                array.push_back(std::move(*converted));
            }
            return PlistValue(std::move(array));
        }
        case Type::Dictionary: {
            PlistValue::Dictionary dictionary;
            for (const auto& [key, element] : *asDictionary()) {
                auto converted = element.toPlist();
                if (!converted) return std::nullopt;
                dictionary.set(key, std::move(*converted));
            }
            return PlistValue(std::move(dictionary));
        }
    }
    return std::nullopt;
}

// An unsigned number above INT64_MAX becomes a real, so 2^63 gives about 9.22e18; null and any
// other kind give the default, Null.
ArchiveValue ArchiveValue::fromJSON(const JSON& json) {
    switch (json.type()) {
        case JSON::value_t::boolean: return json.get<bool>();
        case JSON::value_t::number_integer: return json.get<int64_t>();
        case JSON::value_t::number_unsigned: {
            uint64_t value = json.get<uint64_t>();
            if (value <= static_cast<uint64_t>(INT64_MAX)) return static_cast<int64_t>(value);
            return static_cast<double>(value);
        }
        case JSON::value_t::number_float: return json.get<double>();
        case JSON::value_t::string: return json.get<std::string>();
        case JSON::value_t::binary: return data(std::string(json.get_binary().begin(), json.get_binary().end()));
        case JSON::value_t::array: {
            Array array;
            array.reserve(json.size());
            for (const auto& element : json) array.push_back(fromJSON(element));
            return array;
        }
        case JSON::value_t::object: {
            Dictionary dictionary;
            for (const auto& [key, element] : json.items()) dictionary.set(key, fromJSON(element));
            return dictionary;
        }
        default: return {};
    }
}

namespace {

// An archive read from a file may hold what no JSON text can: such a tree has no JSON form.
std::optional<JSON> finiteJSON(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    return JSON(value);
}

// Strings read from an archive are arbitrary bytes; text that is not valid UTF-8 has no JSON
// string form.
std::optional<JSON> textJSON(const std::string& text) {
    if (!isValidUTF8(text)) return std::nullopt;
    return JSON(text);
}

}  // namespace

// Data becomes Base64 text and a date its seconds since the reference date, so fromJSON reads them
// back as a string and a number, not as their own types.
std::optional<JSON> ArchiveValue::toJSON() const {
    switch (type()) {
        case Type::Null: return JSON(nullptr);
        case Type::Object: return std::nullopt;
        case Type::Boolean: return JSON(*asBool());
        case Type::Integer: return JSON(*asInteger());
        case Type::Real: return finiteJSON(*asReal());
        case Type::String: return textJSON(*asString());
        case Type::Data: return JSON(Base64::encode(*asData()));
        case Type::Date: return finiteJSON(asDate()->timeIntervalSinceReferenceDate());
        case Type::Array: {
            JSON array = JSON::array();
            for (const auto& element : *asArray()) {
                auto converted = element.toJSON();
                if (!converted) return std::nullopt;
                array.push_back(std::move(*converted));
            }
            return array;
        }
        case Type::Dictionary: {
            JSON object = JSON::object();
            for (const auto& [key, element] : *asDictionary()) {
                auto converted = element.toJSON();
                // A key that is not valid UTF-8 fails the whole object, as an unconvertible value
                // does.
                if (!converted || !isValidUTF8(key)) return std::nullopt;
                object[key] = std::move(*converted);
            }
            return object;
        }
    }
    return std::nullopt;
}

// ---- NSCoder ------------------------------------------------------------------------------

std::optional<ArchiveValue> NSCoder::decodeObjectForKey(const std::string& key) const {
    // A copy of the stored value, of any type; nothing when the key is absent.
    const ArchiveValue* value = fields_.find(key);
    if (!value) return std::nullopt;
    return *value;
}

std::optional<std::string> NSCoder::decodeStringForKey(const std::string& key) const {
    const ArchiveValue* value = fields_.find(key);
    const std::string* text = value ? value->asString() : nullptr;
    if (!text) return std::nullopt;
    return *text;
}

// A missing key and a non-numeric value both read as 0, so a caller cannot tell them from a stored
// 0.
int64_t NSCoder::decodeIntegerForKey(const std::string& key) const {
    const ArchiveValue* value = fields_.find(key);
    return value ? value->integerValue().value_or(0) : 0;
}

// Any nonzero number is true, such as 0.5 or -1; a missing key or a string is false.
bool NSCoder::decodeBoolForKey(const std::string& key) const {
    const ArchiveValue* value = fields_.find(key);
    return value && value->doubleValue().value_or(0) != 0;
}

double NSCoder::decodeDoubleForKey(const std::string& key) const {
    const ArchiveValue* value = fields_.find(key);
    return value ? value->doubleValue().value_or(0) : 0;
}

// ---- NSKeyedArchiver / NSKeyedUnarchiver ---------------------------------------------------

void NSKeyedArchiver::registerClass(const std::string& name, Factory factory) {
    // An empty name or an empty factory is ignored; registering a name again replaces its factory.
    if (name.empty() || !factory) return;
    std::lock_guard lock(registry().mutex);
    registry().factories[name] = std::move(factory);
}

bool NSKeyedArchiver::isClassRegistered(const std::string& name) {
    std::lock_guard lock(registry().mutex);
    return registry().factories.count(name) > 0;
}

void NSKeyedArchiver::unregisterClassForTesting(const std::string& name) {
    std::lock_guard lock(registry().mutex);
    registry().factories.erase(name);
}

// All or nothing: a failure anywhere in the tree gives no data at all.
std::optional<std::string> NSKeyedArchiver::archivedDataWithRootObject(const ArchiveValue& root) {
    Encoder encoder;
    if (!encoder.encode(root, 0)) return std::nullopt;
    return encoder.archive();
}

bool NSKeyedArchiver::archiveRootObject(const ArchiveValue& root, const std::string& path) {
    auto data = archivedDataWithRootObject(root);
    // Written through createFileAtPath with mode 0600, so a failed write leaves any earlier
    // archive at the path as it was.
    return data && NSFileManager::defaultManager().createFileAtPath(path, *data, kArchiveFileMode);
}

std::optional<ArchiveValue> NSKeyedUnarchiver::unarchiveObjectWithData(const std::string& data) {
    // Whatever goes wrong, running out of memory included, the archive reads as nil.
    try {
        return decode(data);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<ArchiveValue> NSKeyedUnarchiver::decode(const std::string& data) {
    // Anything shorter than 16 bytes cannot hold both the magic and the checksum.
    if (data.size() < kMagicLength + kChecksumLength || data.compare(0, kMagicLength, kMagic) != 0) return std::nullopt;
    const size_t end = data.size() - kChecksumLength;
    // The checksum covers every byte before it, magic included, as archive() computed it.
    if (checksum(data.data(), end) != getFixed64(data.data() + end)) return std::nullopt;
    Decoder decoder(data, kMagicLength, end);
    if (!decoder.readClassTable()) return std::nullopt;
    auto root = decoder.readValue(0);
    // Bytes left after the root value make the archive invalid even when the root itself read
    // well.
    if (!root || !decoder.atEnd()) return std::nullopt;
    return root;
}

std::optional<ArchiveValue> NSKeyedUnarchiver::unarchiveObjectWithFile(const std::string& path) {
    try {
        // kMaxArchiveBytes caps the read, and contentsAtPath checks the size first, so an
        // oversized file gives nothing before its bytes are loaded.
        auto data = NSFileManager::defaultManager().contentsAtPath(path, kMaxArchiveBytes);
        if (!data) return std::nullopt;
        return unarchiveObjectWithData(*data);
    } catch (...) {
        return std::nullopt;
    }
}
