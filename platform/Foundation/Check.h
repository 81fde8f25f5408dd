#pragma once

// An invariant the code relies on. Unlike assert() it is checked in every build: when the condition does
// not hold, the message goes to stderr with the place and the process aborts.
#define CARIVO_CHECK(condition, message) \
    ((condition) ? static_cast<void>(0) : carivoCheckFailed(#condition, message, __FILE__, __LINE__))

[[noreturn]] void carivoCheckFailed(const char* condition, const char* message, const char* file, int line);
