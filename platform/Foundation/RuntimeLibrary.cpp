/*
 * Opens the library with dlopen and finds functions with dlsym, keeping a readable reason for each
 * failure in error_.
 */
#include "RuntimeLibrary.h"

#include <dlfcn.h>

RuntimeLibrary::RuntimeLibrary(const char* fileName) : fileName_(fileName) {
    handle_ = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (handle_) return;
    const char* reason = dlerror();
    error_ = reason ? reason : "cannot open " + fileName_;
}

void* RuntimeLibrary::symbol(const char* name) {
    void* found = handle_ ? dlsym(handle_, name) : nullptr;
    // A library that never opened keeps its open error.
    if (!found && handle_) error_ = fileName_ + " has no " + name;
    return found;
}
