#pragma once
#include <string>

// Debug log: callers pass their own file, function and line. It writes nothing in this build, and the
// message is only type-checked, never formed (an answer dumped here costs nothing). Messages must still
// never contain secrets.
template <class Message>
inline void printLog(const Message&, const std::string& /*file*/ = "", const std::string& /*function*/ = "",
                     long /*line*/ = 0) {}

#define XPLog(message)                                                \
    do {                                                              \
        if (false) printLog((message), __FILE__, __func__, __LINE__); \
    } while (0)

// The app's own diagnostics (answers received, model and image view lifetimes). They go to the file
// debugLogPath() in the app's home, and to the console as well when the environment variable
// CARIVO_DEBUG is set to 1, so they never mix with what a person reads on the console. A line must never
// hold a secret (tokens, passwords, codes, bodies, cookies).
void debugLog(const std::string& line);
// Lines reach the file in batches: with the first line logged half a second or more after the last
// write-out, and at exit. This writes out the ones still held.
void flushDebugLog();
// <home>/Library/Logs/carivo.log
std::string debugLogPath();
// Whether CARIVO_DEBUG asks for the lines on the console too (read on every call).
bool debugLogOnConsole();
