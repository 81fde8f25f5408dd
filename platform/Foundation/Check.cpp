/*
 * Reports a failed CARIVO_CHECK on stderr with place, message and condition, then aborts.
 */
#include "Check.h"

#include <cstdio>
#include <cstdlib>

void carivoCheckFailed(const char* condition, const char* message, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s (%s)\n", file, line, message, condition);
    std::fflush(stderr);
    std::abort();
}
