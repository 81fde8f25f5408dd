/*
 * Defines the libcurl functions the transport calls, each forwarding to a pointer looked up in the
 * shared library opened at runtime. The X-macro list produces, for every fixed-argument function,
 * one pointer field, one lookup and one forwarding function, so a single entry in the list covers
 * all three. The variadic setopt and getinfo calls are resolved separately and forwarded by
 * reading their one extra argument with the type the option number implies. All forwarders read
 * their pointers from the one static table that load() also uses.
 */
#include "CurlLibrary.h"

#include <cstdarg>
#include <curl/curl.h>

#include "Foundation/RuntimeLibrary.h"

// Every libcurl function the transport calls with a fixed argument list: (result, name, parameters,
// arguments). curl_easy_setopt and curl_easy_getinfo take a variable one and are forwarded by hand below.
#define CARIVO_CURL_FUNCTIONS(X)                                                                                     \
    X(CURLcode, curl_global_init, (long flags), (flags))                                                             \
    X(CURL*, curl_easy_init, (void), ())                                                                             \
    X(void, curl_easy_cleanup, (CURL * handle), (handle))                                                            \
    X(void, curl_easy_reset, (CURL * handle), (handle))                                                              \
    X(CURLcode, curl_easy_perform, (CURL * handle), (handle))                                                        \
    X(void, curl_free, (void* pointer), (pointer))                                                                   \
    X(curl_slist*, curl_slist_append, (curl_slist * list, const char* text), (list, text))                           \
    X(void, curl_slist_free_all, (curl_slist * list), (list))                                                        \
    X(CURLU*, curl_url, (void), ())                                                                                  \
    X(void, curl_url_cleanup, (CURLU * url), (url))                                                                  \
    X(CURLUcode, curl_url_set, (CURLU * url, CURLUPart part, const char* text, unsigned int flags),                  \
      (url, part, text, flags))                                                                                      \
    X(CURLUcode, curl_url_get, (CURLU * url, CURLUPart part, char** text, unsigned int flags),                       \
      (url, part, text, flags))                                                                                      \
    X(CURLM*, curl_multi_init, (void), ())                                                                           \
    X(CURLMcode, curl_multi_cleanup, (CURLM * multi), (multi))                                                       \
    X(CURLMcode, curl_multi_add_handle, (CURLM * multi, CURL * handle), (multi, handle))                             \
    X(CURLMcode, curl_multi_remove_handle, (CURLM * multi, CURL * handle), (multi, handle))                          \
    X(CURLMcode, curl_multi_perform, (CURLM * multi, int* running), (multi, running))                                \
    X(CURLMcode, curl_multi_poll, (CURLM * multi, curl_waitfd * extra, unsigned int count, int timeout, int* ready), \
      (multi, extra, count, timeout, ready))                                                                         \
    X(CURLMcode, curl_multi_wakeup, (CURLM * multi), (multi))                                                        \
    X(CURLMsg*, curl_multi_info_read, (CURLM * multi, int* queued), (multi, queued))

namespace {

// One pointer per listed function, named as that function, plus the three variadic ones; all start
// null until resolved.
struct Functions {
#define CARIVO_CURL_POINTER(result, name, parameters, arguments) result(*name) parameters = nullptr;
    CARIVO_CURL_FUNCTIONS(CARIVO_CURL_POINTER)
#undef CARIVO_CURL_POINTER
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    CURLMcode (*multiSetopt)(CURLM*, CURLMoption, ...) = nullptr;
};

bool resolveAll(RuntimeLibrary& library, Functions& functions) {
#define CARIVO_CURL_RESOLVE(result, name, parameters, arguments) library.resolve(#name, &functions.name)&&
    // The macro expands to a chain of resolve calls joined by &&, ending in the three variadic
    // lookups, so resolution stops at the first name not found and the whole result is false.
    return CARIVO_CURL_FUNCTIONS(CARIVO_CURL_RESOLVE) library.resolve("curl_easy_setopt", &functions.easySetopt) &&
           library.resolve("curl_easy_getinfo", &functions.easyGetinfo) &&
           library.resolve("curl_multi_setopt", &functions.multiSetopt);
#undef CARIVO_CURL_RESOLVE
}

// libcurl's global state lives until the process ends: the library stays open.
const RuntimeFunctionTable<Functions>& table() {
    // A function-local static is constructed once even when several threads make the first call
    // together; later callers see the same table.
    static const RuntimeFunctionTable<Functions> opened(CurlLibrary::kFileName, resolveAll);
    return opened;
}

const Functions& functions() { return table().functions(); }

// The option's number says the type of its value: a long, a curl_off_t, or a pointer (data, text, list,
// callback). Easy and multi options are numbered alike.
template <typename Result, typename Option>
Result setOption(Result (*setopt)(void*, Option, ...), void* handle, Option option, va_list values) {
    // Reading a va_list argument as the wrong type is undefined, so these ranges follow libcurl's
    // numbering: below CURLOPTTYPE_OBJECTPOINT a long, from CURLOPTTYPE_OFF_T up to
    // CURLOPTTYPE_BLOB a curl_off_t, everything else, function pointers and blobs included, a
    // pointer. CURL and CURLM are both void in libcurl's headers, so one template serves easy and
    // multi handles.
    if (option < CURLOPTTYPE_OBJECTPOINT) return setopt(handle, option, va_arg(values, long));
    if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
        return setopt(handle, option, va_arg(values, curl_off_t));
    return setopt(handle, option, va_arg(values, void*));
}

}  // namespace

// Opens and resolves through the same static table the forwarders read.
bool CurlLibrary::load(std::string* error) { return table().load(error); }

extern "C" {
// Each forwarder carries libcurl's own name and C linkage, so the transport's calls bind to these
// definitions and reach the opened library through the table.
#define CARIVO_CURL_FORWARD(result, name, parameters, arguments) \
    result name parameters { return functions().name arguments; }
CARIVO_CURL_FUNCTIONS(CARIVO_CURL_FORWARD)
#undef CARIVO_CURL_FORWARD

CURLcode(curl_easy_setopt)(CURL* handle, CURLoption option, ...) {
    va_list values;
    va_start(values, option);
    // setOption reads exactly one argument from the list; it is ended here, in the function that
    // started it.
    const CURLcode result = setOption(functions().easySetopt, handle, option, values);
    va_end(values);
    return result;
}

CURLMcode(curl_multi_setopt)(CURLM* multi, CURLMoption option, ...) {
    va_list values;
    va_start(values, option);
    const CURLMcode result = setOption(functions().multiSetopt, multi, option, values);
    va_end(values);
    return result;
}

// Every piece of information is written through the one pointer given.
CURLcode(curl_easy_getinfo)(CURL* handle, CURLINFO info, ...) {
    va_list values;
    va_start(values, info);
    // Only the first extra argument is read, as a plain pointer, and it is copied out before
    // va_end, so the call after it no longer needs the list.
    void* destination = va_arg(values, void*);
    va_end(values);
    return functions().easyGetinfo(handle, info, destination);
}
}
