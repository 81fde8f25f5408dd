/*
 * Converts PlistValue trees to and from XML property lists through libxml2, and to and from JSON,
 * with a Base64 codec for data elements. Writing walks the tree with XMLWriter, one tab per
 * nesting level, and refuses the whole document when any string or key is not XML text or when
 * nesting passes kMaxPlistDepth. Reading parses with libxml2, then readValue dispatches on each
 * element's name and hands its text to the parser matching the writer's format. In this way
 * integers, reals (NaN and infinities by name), dates in whole UTC seconds and Base64 data read
 * back in the forms they were written.
 */
#include "PropertyList.h"

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <mutex>

#include "NSFileManager.h"
#include "Numbers.h"
#include "StringHelpers.h"

namespace {

// The top value is depth 0 and each container's elements are one deeper; anything deeper than 256
// fails the whole write or read, which also bounds the recursion.
constexpr int kMaxPlistDepth = 256;
constexpr int64_t kSecondsPerDay = 86400;

// ---- values -------------------------------------------------------------------------------

bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Only ASCII white space is trimmed, and only for numbers and dates; string elements keep their
// text untouched.
std::string trimmedAscii(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && isAsciiSpace(text[begin])) ++begin;
    while (end > begin && isAsciiSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::optional<int64_t> parseInteger(const std::string& raw) {
    std::string text = trimmedAscii(raw);
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars refuses a leading '+', so it is stepped over. For example, " +42 " gives 42,
    // "12a" stops early and gives nothing, and a value beyond int64 range reports an error and
    // gives nothing.
    if (first != last && *first == '+') ++first;
    int64_t value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last) return std::nullopt;
    return value;
}

std::optional<double> parseReal(const std::string& raw) {
    std::string text = asciiLowercase(trimmedAscii(raw));
    // Lower-casing lets "NaN" and "Infinity" match; these names include what formatReal writes.
    if (text == "nan") return std::nan("");
    if (text == "inf" || text == "+inf" || text == "infinity" || text == "+infinity") return INFINITY;
    if (text == "-inf" || text == "-infinity") return -INFINITY;
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    // Words other than the names above are refused before from_chars, which would otherwise accept
    // some further spellings of infinity and NaN.
    if (first == last || !(std::isdigit(static_cast<unsigned char>(*first)) || *first == '.' || *first == '-'))
        return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last) return std::nullopt;
    return value;
}

std::string formatReal(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "+infinity" : "-infinity";
    char buffer[64];
    // Without a format argument, to_chars writes the shortest text that reads back as the same
    // double, so 0.1 is written as "0.1".
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : "0";
}

// ---- dates: ISO 8601 in UTC, whole seconds -------------------------------------------------

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which makes a leap day the last day of its year; January and
    // February move into the previous year.
    y -= m <= 2;
    const int64_t era = floorDiv(y, 400);
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // doy counts days from the first of March; for month 1 the month term is (153*10+2)/5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the value era*146097+doe takes on the epoch's day, so that day comes out 0. For
    // 1970, month 1, day 1: y becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and
    // 4*146097+135080 = 719468.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    // The inverse of daysFromCivil over 400-year eras of 146097 days. For z = 0: doe 135080, yoe
    // 369, doy 306, mp 10, so the day is 1, the month is 1 and the year is 369+1600+1 = 1970.
    const int64_t era = floorDiv(z, 146097);
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // Months 1 and 2 belong to the March-based year before, hence the added one.
    y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

unsigned daysInMonth(int64_t year, unsigned month) {
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A year divisible by 100 but not by 400 is not a leap year: 1900 gives February 28 days, 2000
    // gives 29.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

std::string formatDate(NSDate date) {
    // Years 1..9999 keep the four-digit form.
    constexpr double kLowest = -62135596800.0, kHighest = 253402300799.0;  // seconds since 1970
    // Flooring sends fractions down, so -0.5 seconds becomes -1 and is written as the previous day
    // at 23:59:59.
    double unixSeconds = std::clamp(std::floor(date.timeIntervalSince1970()), kLowest, kHighest);
    // std::clamp hands NaN back unchanged, so it is replaced here before the integer cast.
    if (std::isnan(unixSeconds)) unixSeconds = NSDate::kTimeIntervalSince1970;
    int64_t total = saturatingCast<int64_t>(unixSeconds);
    // floorDiv rounds toward minus infinity: for total = -1, days is -1 and secondOfDay is 86399,
    // where plain division would give day 0 and a negative time.
    int64_t days = floorDiv(total, kSecondsPerDay);
    int64_t secondOfDay = total - days * kSecondsPerDay;
    int64_t year;
    unsigned month, day;
    civilFromDays(days, year, month, day);
    char buffer[48];
    // Within the clamped range this is always 20 characters, the only length parseDate takes.
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<long long>(year), month,
                  day, static_cast<long long>(secondOfDay / 3600), static_cast<long long>(secondOfDay / 60 % 60),
                  static_cast<long long>(secondOfDay % 60));
    return buffer;
}

std::optional<unsigned> digits(const std::string& text, size_t at, size_t count) {
    unsigned value = 0;
    // parseDate has already checked the length, so every index read here exists.
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return value;
}

std::optional<NSDate> parseDate(const std::string& raw) {
    std::string text = trimmedAscii(raw);
    // Only the exact form YYYY-MM-DDTHH:MM:SSZ is read: fractional seconds, offsets and lower-case
    // 't' or 'z' are refused.
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    auto year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    auto hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    // The day is checked against its month, leap years included, so day 29 of month 2 passes only
    // in a leap year; second 60 is refused.
    if (*month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month) || *hour > 23 || *minute > 59 ||
        *second > 59)
        return std::nullopt;
    int64_t seconds = daysFromCivil(*year, *month, *day) * kSecondsPerDay + *hour * 3600 + *minute * 60 + *second;
    return NSDate::dateWithTimeIntervalSince1970(static_cast<double>(seconds));
}

// ---- XML writing --------------------------------------------------------------------------

// XML 1.0 carries tab, line feed and carriage return but no other control character, nor U+FFFE/U+FFFF.
bool isXMLText(const std::string& text) {
    if (!isValidUTF8(text)) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Only C0 controls other than tab, LF and CR fail; DEL and C1 characters pass.
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
        // U+FFFE and U+FFFF are encoded as EF BF BE and EF BF BF, which is what this byte test
        // finds.
        if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(text[i + 2]) == 0xBE || static_cast<unsigned char>(text[i + 2]) == 0xBF))
            return false;
    }
    return true;
}

bool appendEscaped(std::string& out, const std::string& text) {
    if (!isXMLText(text)) return false;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '\r': out += "&#13;"; break;  // a raw CR would be read back as LF
            default: out += c;
        }
    }
    return true;
}

class XMLWriter {
public:
    bool write(const PlistValue& value, int depth) {
        if (depth > kMaxPlistDepth) return false;
        switch (value.type()) {
            case PlistValue::Type::String: return textElement("string", *value.asString());
            case PlistValue::Type::Integer: return textElement("integer", std::to_string(*value.asInteger()));
            case PlistValue::Type::Real: return textElement("real", formatReal(*value.asReal()));
            // Booleans are empty elements with no text to check, so they cannot fail.
            case PlistValue::Type::Boolean: line(*value.asBool() ? "<true/>" : "<false/>"); return true;
            case PlistValue::Type::Date: return textElement("date", formatDate(*value.asDate()));
            // Data is written as Base64 text with no line breaks; it is read back through
            // Base64::decode.
            case PlistValue::Type::Data: return textElement("data", Base64::encode(*value.asData()));
            case PlistValue::Type::Array: return writeArray(*value.asArray(), depth);
            case PlistValue::Type::Dictionary: return writeDictionary(*value.asDictionary(), depth);
        }
        return false;
    }
    // Moves the buffer out, so a writer serves one document.
    std::string take() { return std::move(out_); }

private:
    void indent() { out_.append(static_cast<size_t>(level_), '\t'); }
    void line(const std::string& text) {
        indent();
        out_ += text;
        out_ += '\n';
    }
    bool textElement(const char* tag, const std::string& text) {
        indent();
        out_ += '<';
        out_ += tag;
        out_ += '>';
        // A failure leaves a half-written element in out_, but toXMLData then throws the whole
        // text away.
        if (!appendEscaped(out_, text)) return false;
        out_ += "</";
        out_ += tag;
        out_ += ">\n";
        return true;
    }
    bool writeArray(const PlistValue::Array& array, int depth) {
        return writeContainer("array", array, [&](const auto& element) { return write(element, depth + 1); });
    }
    bool writeDictionary(const PlistValue::Dictionary& dictionary, int depth) {
        return writeContainer("dict", dictionary, [&](const auto& entry) {
            // Keys go through textElement too, so a key that is not XML text fails the write just
            // as a string value would.
            return textElement("key", entry.first) && write(entry.second, depth + 1);
        });
    }
    // "<tag/>" for an empty container, else its elements, each written by `writeElement`, one level in.
    template <class Container, class WriteElement>
    bool writeContainer(const std::string& tag, const Container& container, WriteElement writeElement) {
        // An empty container is written as "<array/>" or "<dict/>", which elementsOf reads back as
        // no children.
        if (container.empty()) {
            line("<" + tag + "/>");
            return true;
        }
        line("<" + tag + ">");
        // level_ only drives indentation; it is not restored on a failed element because that
        // output is discarded.
        ++level_;
        for (const auto& element : container)
            if (!writeElement(element)) return false;
        --level_;
        line("</" + tag + ">");
        return true;
    }

    std::string out_;
    int level_ = 0;
};

// ---- XML reading --------------------------------------------------------------------------

bool named(const xmlNode* node, const char* name) {
    return xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

bool isBlank(const xmlChar* text) {
    // A text node without content counts as blank.
    for (const xmlChar* p = text; p && *p; ++p)
        if (!isAsciiSpace(static_cast<char>(*p))) return false;
    return true;
}

// Calls `visit` for each child of `parent` but comments and processing instructions; false as soon as
// `visit` refuses a child.
template <class Visit>
bool visitChildren(const xmlNode* parent, Visit visit) {
    for (const xmlNode* child = parent->children; child; child = child->next) {
        // Comments and processing instructions are skipped wherever they appear, so a file with
        // them still reads.
        if (child->type == XML_COMMENT_NODE || child->type == XML_PI_NODE) continue;
        if (!visit(child)) return false;
    }
    return true;
}

// The text of an element that must hold only text; an element or an entity reference inside fails.
std::optional<std::string> textOf(const xmlNode* element) {
    std::string text;
    bool onlyText = visitChildren(element, [&](const xmlNode* child) {
        // Text and CDATA pieces are joined in order, so text split across several nodes reads as
        // one string.
        if (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE) return false;
        if (child->content) text += reinterpret_cast<const char*>(child->content);
        return true;
    });
    if (!onlyText) return std::nullopt;
    return text;
}

// The element children of a container; stray text, entity references and the like fail.
std::optional<std::vector<const xmlNode*>> elementsOf(const xmlNode* container) {
    std::vector<const xmlNode*> elements;
    bool onlyElements = visitChildren(container, [&](const xmlNode* child) {
        // White space between elements is indentation and allowed; other text fails, so
        // "<array>1</array>" is refused.
        if (child->type == XML_TEXT_NODE) return isBlank(child->content);
        if (child->type != XML_ELEMENT_NODE) return false;
        elements.push_back(child);
        return true;
    });
    if (!onlyElements) return std::nullopt;
    return elements;
}

std::optional<PlistValue> readValue(const xmlNode* node, int depth);

std::optional<PlistValue> readArray(const xmlNode* node, int depth) {
    auto elements = elementsOf(node);
    if (!elements) return std::nullopt;
    PlistValue::Array array;
    array.reserve(elements->size());
    for (const xmlNode* element : *elements) {
        auto value = readValue(element, depth + 1);
        if (!value) return std::nullopt;
        array.push_back(std::move(*value));
    }
    return PlistValue(std::move(array));
}

std::optional<PlistValue> readDictionary(const xmlNode* node, int depth) {
    auto elements = elementsOf(node);
    // Every key needs a value, so an odd number of elements fails.
    if (!elements || elements->size() % 2 != 0) return std::nullopt;
    PlistValue::Dictionary dictionary;
    for (size_t i = 0; i < elements->size(); i += 2) {
        // Each pair must start with <key>: a dict that starts with <string> fails.
        if (!named((*elements)[i], "key")) return std::nullopt;
        auto key = textOf((*elements)[i]);
        // The value is read only when the key's text is valid; a missing key leaves value empty
        // and fails the dictionary.
        auto value = key ? readValue((*elements)[i + 1], depth + 1) : std::nullopt;
        if (!value) return std::nullopt;
        dictionary.set(*key, std::move(*value));
    }
    return PlistValue(std::move(dictionary));
}

template <class Parse>
std::optional<PlistValue> readText(const xmlNode* node, Parse parse) {
    auto text = textOf(node);
    if (!text) return std::nullopt;
    auto value = parse(*text);
    if (!value) return std::nullopt;
    return PlistValue(std::move(*value));
}

std::optional<PlistValue> readValue(const xmlNode* node, int depth) {
    if (depth > kMaxPlistDepth || node->type != XML_ELEMENT_NODE) return std::nullopt;
    // String text is kept exactly, white space included, unlike numbers and dates, whose parsers
    // trim.
    if (named(node, "string")) return readText(node, [](const std::string& t) { return std::optional(t); });
    if (named(node, "integer")) return readText(node, parseInteger);
    if (named(node, "real")) return readText(node, parseReal);
    if (named(node, "date")) return readText(node, parseDate);
    if (named(node, "data"))
        return readText(node, [](const std::string& t) -> std::optional<PlistData> {
            // decode skips white space, so data split over indented lines reads.
            auto bytes = Base64::decode(t);
            if (!bytes) return std::nullopt;
            return PlistData{std::move(*bytes)};
        });
    if (named(node, "true") || named(node, "false")) {
        auto inner = elementsOf(node);
        // <true/> and <false/> may hold white space but no element.
        if (!inner || !inner->empty()) return std::nullopt;
        return PlistValue(named(node, "true"));
    }
    if (named(node, "array")) return readArray(node, depth);
    if (named(node, "dict")) return readDictionary(node, depth);
    // An unknown element name anywhere fails the whole document.
    return std::nullopt;
}

struct DocumentDeleter {
    // Lets unique_ptr free the parsed document on every return path of fromXMLData.
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

}  // namespace

// ---- PlistValue ---------------------------------------------------------------------------

std::optional<int64_t> PlistValue::asInteger() const { return copyOf<int64_t>(); }

std::optional<double> PlistValue::asReal() const { return copyOf<double>(); }

std::optional<bool> PlistValue::asBool() const { return copyOf<bool>(); }

std::optional<NSDate> PlistValue::asDate() const { return copyOf<NSDate>(); }

const std::string* PlistValue::asData() const {
    // The pointer refers to the bytes inside this value and lives as long as it does; it is null
    // for every other type.
    const auto* data = std::get_if<PlistData>(&value_);
    return data ? &data->bytes : nullptr;
}

std::optional<int64_t> PlistValue::integerValue() const {
    if (auto value = asInteger()) return value;
    // Reals are cast with saturation: 2.9 gives 2, -2.9 gives -2, 1e300 gives INT64_MAX and NaN
    // gives 0. Strings and other types give nothing.
    if (auto value = asReal()) return saturatingCast<int64_t>(*value);
    if (auto value = asBool()) return *value ? 1 : 0;
    return std::nullopt;
}

std::optional<double> PlistValue::doubleValue() const {
    if (auto value = asReal()) return value;
    // Integers above 2^53 may round to the nearest double.
    if (auto value = asInteger()) return static_cast<double>(*value);
    if (auto value = asBool()) return *value ? 1.0 : 0.0;
    return std::nullopt;
}

const PlistValue* PlistValue::objectForKey(const std::string& key) const {
    const Dictionary* dictionary = asDictionary();
    // Null both when this value is not a dictionary and when the key is absent.
    return dictionary ? dictionary->find(key) : nullptr;
}

std::optional<PlistValue> PlistValue::fromXMLData(const std::string& xml) {
    // xmlReadMemory takes an int length, so anything larger than INT_MAX is refused, as is empty
    // input.
    if (xml.empty() || xml.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
    static std::once_flag initialised;
    // call_once makes sure xmlInitParser runs once, even when the first parses start on several
    // threads together.
    std::call_once(initialised, [] { xmlInitParser(); });
    // No DTD loading, no entity substitution, no network; errors stay quiet.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    std::unique_ptr<xmlDoc, DocumentDeleter> doc(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "plist.xml", nullptr, options));
    if (!doc) return std::nullopt;
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    // Only the root's name is checked; its attributes are not.
    if (!root || !named(root, "plist")) return std::nullopt;
    auto elements = elementsOf(root);
    // A plist holds exactly one top value: none, two, or stray text fails.
    if (!elements || elements->size() != 1) return std::nullopt;
    return readValue(elements->front(), 0);
}

std::optional<std::string> PlistValue::toXMLData() const {
    XMLWriter writer;
    // Any refused string, key or depth gives nothing rather than a partial document.
    if (!writer.write(*this, 0)) return std::nullopt;
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           writer.take() + "</plist>\n";
}

std::optional<PlistValue> PlistValue::contentsOfFile(const std::string& path, uint64_t maxBytes) {
    auto bytes = NSFileManager::defaultManager().contentsAtPath(path, maxBytes);
    // An unreadable file or one over maxBytes, as contentsAtPath judges it, gives nothing here.
    if (!bytes) return std::nullopt;
    return fromXMLData(*bytes);
}

bool PlistValue::writeToFile(const std::string& path, unsigned mode) const {
    auto xml = toXMLData();
    return xml && NSFileManager::defaultManager().createFileAtPath(path, *xml, mode);
}

std::optional<PlistValue> PlistValue::fromJSON(const JSON& json) {
    switch (json.type()) {
        case JSON::value_t::boolean: return PlistValue(json.get<bool>());
        case JSON::value_t::number_integer: return PlistValue(json.get<int64_t>());
        case JSON::value_t::number_unsigned: {
            uint64_t value = json.get<uint64_t>();
            // Unsigned values beyond INT64_MAX become reals: 18446744073709551615 turns into about
            // 1.8446744073709552e19, no longer exact.
            if (value <= static_cast<uint64_t>(INT64_MAX)) return PlistValue(static_cast<int64_t>(value));
            return PlistValue(static_cast<double>(value));
        }
        case JSON::value_t::number_float: return PlistValue(json.get<double>());
        case JSON::value_t::string: return PlistValue(json.get<std::string>());
        case JSON::value_t::binary:
            return PlistValue::data(std::string(json.get_binary().begin(), json.get_binary().end()));
        case JSON::value_t::array: {
            Array array;
            array.reserve(json.size());
            for (const auto& element : json) {
                auto value = fromJSON(element);
                if (!value) return std::nullopt;
                array.push_back(std::move(*value));
            }
            return PlistValue(std::move(array));
        }
        case JSON::value_t::object: {
            Dictionary dictionary;
            for (const auto& [key, element] : json.items()) {
                auto value = fromJSON(element);
                if (!value) return std::nullopt;
                dictionary.set(key, std::move(*value));
            }
            return PlistValue(std::move(dictionary));
        }
        // JSON null, or any other type not listed, has no plist form; one such value anywhere
        // fails the whole conversion.
        default: return std::nullopt;
    }
}

JSON PlistValue::toJSON() const {
    switch (type()) {
        case Type::String: return *asString();
        case Type::Integer: return *asInteger();
        case Type::Real: return *asReal();
        case Type::Boolean: return *asBool();
        // Dates become seconds since the reference date and data becomes a Base64 string. fromJSON
        // reads these back as a real and a string, not as a date and data.
        case Type::Date: return asDate()->timeIntervalSinceReferenceDate();
        case Type::Data: return Base64::encode(*asData());
        case Type::Array: {
            JSON array = JSON::array();
            for (const auto& element : *asArray()) array.push_back(element.toJSON());
            return array;
        }
        case Type::Dictionary: {
            JSON object = JSON::object();
            for (const auto& [key, element] : *asDictionary()) object[key] = element.toJSON();
            return object;
        }
    }
    // Reached only when type() returns a value outside the enumeration.
    return nullptr;
}

// ---- Base64 -------------------------------------------------------------------------------

namespace Base64 {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of each byte as a base64 symbol: 0-63, kPad for '=', kSpace for ASCII white space, kBad otherwise.
constexpr uint8_t kPad = 64, kSpace = 65, kBad = 66;
// Built at compile time and indexed by byte value, so decode needs one table lookup per character.
constexpr std::array<uint8_t, 256> kSymbolValues = [] {
    std::array<uint8_t, 256> values{};
    values.fill(kBad);
    for (uint8_t i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = i;
    values['='] = kPad;
    for (char c : {' ', '\t', '\n', '\r', '\f', '\v'}) values[static_cast<unsigned char>(c)] = kSpace;
    return values;
}();
}  // namespace

std::string encode(const std::string& bytes) {
    std::string out;
    // Four symbols per started group of three bytes: 4 bytes reserve 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Each full three-byte group becomes a 24-bit number, split into four 6-bit symbols.
        uint32_t n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        // Example: "M" (0x4D) gives symbols 19 and 16, "TQ==", and "Ma" gives "TWE=".
        out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// One pass over the text, written in place: a screencast frame (tens of kilobytes, thirty times a second) goes
// through here.
std::optional<std::string> decode(const std::string& text) {
    // At most three bytes come from every four symbols; white space only lowers the count, three
    // spare bytes cover a short last group, and the string is cut to what was written.
    std::string out(text.size() / 4 * 3 + 3, '\0');
    size_t written = 0;
    uint32_t group = 0;
    int inGroup = 0, padding = 0;
    for (const char c : text) {
        const uint8_t value = kSymbolValues[static_cast<unsigned char>(c)];
        if (value == kSpace) continue;
        if (value == kBad) return std::nullopt;
        if (value == kPad) {
            // Only as the last one or two of a group's four, after at least two symbols.
            if (inGroup < 2) return std::nullopt;
            ++padding;
            ++inGroup;
        } else {
            if (padding > 0) return std::nullopt;  // nothing follows padding
            group = (group << 6) | value;
            ++inGroup;
        }
        if (inGroup < 4) continue;
        // Padding stands in for missing symbols, so the group is shifted back into place. For
        // "TQ==", group 1232 shifted by 12 is 0x4D0000, which gives the single byte 'M'.
        if (padding > 0) group <<= 6 * padding;
        out[written++] = static_cast<char>(group >> 16);
        if (padding < 2) out[written++] = static_cast<char>((group >> 8) & 0xFF);
        if (padding < 1) out[written++] = static_cast<char>(group & 0xFF);
        group = 0;
        inGroup = 0;
        // After a padded group, any further symbol fails: a plain one hits the check on padding, a
        // '=' finds inGroup below 2. White space still passes.
        if (padding > 0) padding = 3;  // marks the end: any symbol after it is refused
    }
    // A group left unfinished fails, so unpadded "TQ" gives nothing.
    if (inGroup != 0) return std::nullopt;
    out.resize(written);
    return out;
}

}  // namespace Base64
