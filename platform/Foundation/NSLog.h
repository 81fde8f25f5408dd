#pragma once
#include <functional>
#include <string>

// Diagnostics of the platform and the app that a person may need later (a damaged stored file, a write
// that failed), one line each. The app hands them to its own log with NSLogSetHandler; lines logged
// while there is no handler are held (the first kMaximumHeldLines) and handed to the next handler set.
// A line must never hold a secret. Thread-safe; the handler is called on the logging thread.
using NSLogHandler = std::function<void(const std::string& line)>;

void NSLog(const std::string& line);
// nullptr removes the handler and forgets the lines held so far (later ones are held again).
void NSLogSetHandler(NSLogHandler handler);

inline constexpr size_t kMaximumHeldLines = 64;
