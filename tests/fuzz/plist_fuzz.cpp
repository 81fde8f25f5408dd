// libFuzzer target: the user-defaults file reader. Any bytes read as a value or as nothing; a value
// read must write back to text that reads again and writes the same text (compared as text: a real NaN
// is not equal to itself).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto value = PlistValue::fromXMLData(std::string(reinterpret_cast<const char*>(data), size));
    if (!value) return 0;
    auto text = value->toXMLData();
    if (!text) return 0;  // strings XML cannot carry are refused on write
    auto again = PlistValue::fromXMLData(*text);
    if (!again || again->toXMLData() != text) std::abort();
    return 0;
}
