// libFuzzer target: the reduction of a server-given attachment name to the file name it is stored
// under. A name that is kept must be one path component: no '/', '\' or NUL, not empty, "." or "..";
// and the name stored fits the file system's limit and is one as well.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Modules/Notice/NoticeDetail/NetworkTools.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto name = NetworkTools::safeDocumentName(std::string(reinterpret_cast<const char*>(data), size));
    if (!name) return 0;
    if (name->empty() || *name == "." || *name == ".." ||
        name->find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        std::abort();
    const std::string stored = NetworkTools::storedFileName(*name, 255);
    if (stored.empty() || stored.size() > 255 || stored == "." || stored == ".." ||
        stored.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        std::abort();
    return 0;
}
