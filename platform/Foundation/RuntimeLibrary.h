#pragma once
#include <string>

#include "Foundation/Check.h"

// A system library opened while the program runs instead of linked to it (so that its dependencies load
// when they are needed, not before main). It is never closed.
class RuntimeLibrary {
public:
    explicit RuntimeLibrary(const char* fileName);
    bool isOpen() const { return handle_ != nullptr; }
    // Why the library or the last function asked for is missing; empty when nothing is.
    const std::string& error() const { return error_; }

    // Sets `function` to the library's function `name`; false when there is none.
    template <class Function>
    bool resolve(const char* name, Function* function) {
        *function = reinterpret_cast<Function>(symbol(name));
        return *function != nullptr;
    }

private:
    void* symbol(const char* name);

    std::string fileName_;
    void* handle_ = nullptr;
    std::string error_;
};

// The functions a program uses of a runtime library, looked up once, all or nothing. `resolveAll` fills
// the table through RuntimeLibrary::resolve and says whether every one was found.
template <class Functions>
class RuntimeFunctionTable {
public:
    using Resolver = bool (*)(RuntimeLibrary& library, Functions& functions);

    RuntimeFunctionTable(const char* fileName, Resolver resolveAll) {
        RuntimeLibrary library(fileName);
        opened_ = library.isOpen() && resolveAll(library, functions_);
        error_ = library.error();
    }

    // True when every function was found; otherwise false, with the reason in `error`.
    bool load(std::string* error) const {
        if (!opened_ && error) *error = error_;
        return opened_;
    }
    // Callers open the library (load) before they call into it.
    const Functions& functions() const {
        CARIVO_CHECK(opened_, "a function of a library that could not be opened is called");
        return functions_;
    }

private:
    Functions functions_;
    bool opened_ = false;
    std::string error_;
};
