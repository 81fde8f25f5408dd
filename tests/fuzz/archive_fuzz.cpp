// libFuzzer target: the keyed-archive reader, given archives whose seal is right (the fuzzer's bytes
// are the archive before its checksum), so that every path past the checksum is reached. Nothing may
// crash, throw, take time beyond linear or memory beyond the reader's budget (libFuzzer's -rss_limit_mb
// and -malloc_limit_mb catch a blow-up); what reads back must write again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "Foundation/NSKeyedArchiver.h"
#include "support/ArchiveSeal.h"

namespace {

class Item : public NSObject, public NSCoding {
public:
    std::string name;
    std::string classNameForCoder() const override { return "Item"; }
    void encodeWithCoder(NSCoder& coder) const override { coder.encodeString(name, "name"); }
    static std::shared_ptr<Item> initWithCoder(NSCoder& coder) {
        auto item = std::make_shared<Item>();
        item->name = coder.decodeStringForKey("name").value_or("");
        return item;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (NSKeyedArchiver::registerClass<Item>("Item"), true);
    (void)registered;
    const std::string body(reinterpret_cast<const char*>(data), size);
    NSKeyedUnarchiver::unarchiveObjectWithData(body);  // unsealed: always nothing, never a crash
    auto value = NSKeyedUnarchiver::unarchiveObjectWithData(withChecksum(body));
    if (!value) return 0;
    auto again = NSKeyedArchiver::archivedDataWithRootObject(*value);
    if (!again || !NSKeyedUnarchiver::unarchiveObjectWithData(*again)) std::abort();
    return 0;
}
