#pragma once
#include <string>

// Debug log: callers pass their own file, function and line. It writes nothing in this build;
// messages may still be formed, so they must never contain secrets.
template <class Message>
inline void printLog(const Message&, const std::string& /*file*/ = "", const std::string& /*function*/ = "",
                     long /*line*/ = 0) {}

#define XPLog(message) printLog((message), __FILE__, __func__, __LINE__)

// The few lines that go to the console in every build (response descriptions, model lifetimes).
void consoleLog(const std::string& line);
