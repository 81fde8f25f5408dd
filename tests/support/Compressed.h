#pragma once
#include <string>

// The bytes compressed with zlib in one go. windowBits 31: a gzip member; 15: a zlib stream; -15: raw deflate.
std::string compressed(const std::string& bytes, int windowBits);
