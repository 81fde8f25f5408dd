#pragma once

// A name server that answers late, for tests and trials of what waits on a lookup. The library built from
// SlowLookup.cpp takes the process's getaddrinfo (linked into a test program, or preloaded into any other): a name
// under kSlowLookupDomain is answered only after kSlowLookupSeconds, and then as found nowhere; every other name
// goes to the system's lookup.
inline constexpr const char* kSlowLookupDomain = "slow-lookup.test";
inline constexpr unsigned kSlowLookupSeconds = 5;

extern "C" {
// Lookups of slow names begun so far in this process (any thread).
int carivo_slow_lookups_begun(void);
// Lookups of slow names not yet answered (each holds a thread that waits on it).
int carivo_slow_lookups_running(void);
}
