/*
 * Builds argument and environment vectors for posix_spawn, and polls a condition until it holds or
 * a deadline passes.
 */
#include "journey/ChildProgram.h"

#include <chrono>
#include <thread>

extern char** environ;

std::vector<std::string> environmentWith(const std::map<std::string, std::string>& changes) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // The name is the text before the first '='. Every entry named in `changes` is dropped
        // before the changes are appended, so each changed name appears once.
        if (!changes.count(text.substr(0, text.find('=')))) entries.push_back(text);
    }
    for (const auto& [name, value] : changes) entries.push_back(name + "=" + value);
    return entries;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    // The pointers point into the strings' own buffers and become invalid if `texts` changes.
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

bool waitFor(const std::function<bool()>& predicate, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!predicate()) {
        // Past the deadline the predicate is asked once more, so a condition met during the last
        // sleep still counts.
        if (std::chrono::steady_clock::now() > deadline) return predicate();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
