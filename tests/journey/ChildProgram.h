#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

// What a test hands a program it starts with posix_spawn, and its wait for what the program does.
// This process's environment with `changes` made.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& changes);
// The texts as an argument or environment vector (null at the end); valid while `texts` is.
std::vector<char*> pointersTo(std::vector<std::string>& texts);
// Polls the predicate (every millisecond) until it holds or `seconds` have passed; its last answer.
bool waitFor(const std::function<bool()>& predicate, double seconds);
