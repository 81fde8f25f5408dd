#include "NSObject.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cxxabi.h>
#include <iterator>
#include <mutex>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace {

std::string demangled(const char* mangled) {
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && readable) ? readable : mangled;
    std::free(readable);
    return name;
}

}  // namespace

// Each class's name is worked out once: every model says its name when it is freed, dozens per page.
// The table is never destroyed, as objects are still freed while the program's statics are.
std::string NSObject::className() const {
    static auto* const mutex = new std::mutex;
    static auto* const names = new std::unordered_map<std::type_index, std::string>;
    const std::type_info& type = typeid(*this);
    std::lock_guard lock(*mutex);
    auto found = names->find(type);
    if (found == names->end()) found = names->emplace(type, demangled(type.name())).first;
    return found->second;
}

// The address as "%p" prints it, without the cost of a formatted print (every freed model says this).
std::string NSObject::description() const {
    char address[2 + 2 * sizeof(uintptr_t)] = {'0', 'x'};
    const auto end = std::to_chars(address + 2, std::end(address), reinterpret_cast<uintptr_t>(this), 16).ptr;
    std::string text = "<";
    text += className();
    text += ": ";
    text.append(address, end);
    text += '>';
    return text;
}
