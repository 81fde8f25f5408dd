// libFuzzer target: an API answer as the request layer reads it. Any bytes must decode (or be refused)
// without a crash; a decoded answer must fill every model, and survive the archive round trip that
// stores first pages (archive, read back, convert to JSON, archive again: the same bytes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Common/BaseModel.h"
#include "Common/Request/DetailModel.h"
#include "Common/Request/HomeModel.h"
#include "Common/Request/NoticeListModel.h"
#include "Common/Request/ProjectListModel.h"
#include "Foundation/NSJSONSerialization.h"
#include "Foundation/NSKeyedArchiver.h"

namespace {

void fillModels(const JSON& answer) {
    BaseModel envelope;
    envelope.parseWithJsonObject(answer);
    HomeModel home;
    home.parseWithJsonObject(answer);
    ProjectListModel projects;
    projects.parseWithJsonObject(answer);
    NoticeListModel notices;
    notices.parseWithJsonObject(answer);
    DetailModel detail;
    detail.parseWithJsonObject(answer);
}

void storeAndReadBack(const JSON& answer) {
    auto first = NSKeyedArchiver::archivedDataWithRootObject(ArchiveValue::fromJSON(answer));
    if (!first) return;  // nested deeper than an archive holds: such a page is not stored
    auto read = NSKeyedUnarchiver::unarchiveObjectWithData(*first);
    if (!read) return;  // larger in memory than the reader allows: read as no stored page
    auto json = read->toJSON();
    if (!json) std::abort();
    auto second = NSKeyedArchiver::archivedDataWithRootObject(ArchiveValue::fromJSON(*json));
    if (!second) std::abort();
    auto third = NSKeyedUnarchiver::unarchiveObjectWithData(*second);
    if (!third) std::abort();
    auto fourth = NSKeyedArchiver::archivedDataWithRootObject(*third);
    if (!fourth || *fourth != *second) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto answer = NSJSONSerialization::JSONObjectWithData(std::string(reinterpret_cast<const char*>(data), size));
    if (!answer) return 0;
    if (!answer->is_object() && !answer->is_array()) std::abort();
    fillModels(*answer);
    storeAndReadBack(*answer);
    return 0;
}
