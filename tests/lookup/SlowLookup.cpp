/*
 * Replaces the process's getaddrinfo. Names under the slow domain sleep for the set time, then
 * fail with EAI_NONAME, while two atomic counters track how many such lookups have begun and how
 * many are still sleeping. Every other name is passed to the next definition that dlsym(RTLD_NEXT)
 * finds.
 */
#include "SlowLookup.h"

#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <netdb.h>
#include <unistd.h>

namespace {

std::atomic<int> begun{0};
std::atomic<int> running{0};

bool isSlowName(const char* name) {
    if (!name) return false;
    const size_t length = std::strlen(name);
    const size_t domain = std::strlen(kSlowLookupDomain);
    // A character and a dot must come before the domain: "a.slow-lookup.test" matches, but the
    // bare domain and "xslow-lookup.test" do not.
    return length > domain + 1 && name[length - domain - 1] == '.' &&
           std::strcmp(name + length - domain, kSlowLookupDomain) == 0;
}

using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

}  // namespace

extern "C" {

int carivo_slow_lookups_begun(void) { return begun.load(); }

int carivo_slow_lookups_running(void) { return running.load(); }

// The next definition in the lookup order is the system's (or a sanitizer's, which forwards to it).
__attribute__((visibility("default"))) int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                                                       addrinfo** result) {
    if (isSlowName(node)) {
        ++begun;
        ++running;
        // sleep returns the seconds still left when a signal cuts it short, so the loop keeps
        // waiting for the full time.
        unsigned left = kSlowLookupSeconds;
        while (left > 0) left = ::sleep(left);
        --running;
        return EAI_NONAME;
    }
    // The next definition is looked up once, on the first forwarded call; C++ makes this static's
    // initialisation thread-safe.
    static const auto next = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return next ? next(node, service, hints, result) : EAI_SYSTEM;
}
}
